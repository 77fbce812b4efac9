#include "launcher/shortcutprompt/shortcut_prompt.h"

#include "runtime/library.h"
#include <objbase.h>

#include <algorithm>

#include "kq_units.h"
#include "runtime/application.h"
#include "runtime/paths.h"

namespace vr {

// The open toasts. Shared with the deletions queued for closed toasts, so
// that one queued after this feature is gone does nothing.
struct ShortcutPrompt::Live {
    std::vector<TForm_CL_Prompt*> prompts;
};

namespace {

// COM for the link reader on this thread, for as long as it is needed.
class ComScope {
public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }

private:
    HRESULT hr_;
};

}  // namespace

ShortcutPrompt::ShortcutPrompt(PromptWiring wiring) : w_(std::move(wiring)), live_(std::make_shared<Live>()) {
    if (!w_.playSound)
        w_.playSound = [](const std::wstring& file) {
            rt::PlaySoundFileAsync(file);
        };
}

ShortcutPrompt::~ShortcutPrompt() {
    std::vector<TForm_CL_Prompt*> open;
    open.swap(live_->prompts);
    for (TForm_CL_Prompt* p : open) delete p;
}

std::vector<TForm_CL_Prompt*> ShortcutPrompt::Prompts() const { return live_->prompts; }

void ShortcutPrompt::ShowShortcutPrompt(const std::wstring& path) {
    if (!gate_.Examine(path)) return;
    std::wstring sound = w_.promptSound ? w_.promptSound() : std::wstring();
    if (!sound.empty() && rt::FileExists(sound)) w_.playSound(sound);

    auto* prompt = new TForm_CL_Prompt();
    live_->prompts.push_back(prompt);
    prompt->SetShortcut(path, KqUnits::GetFileIconHandle(path));
    prompt->OnAdd = [this](TForm_CL_Prompt& p) { return HandOver(p); };
    prompt->OnClosed = [this](TForm_CL_Prompt& p) { Closed(&p); };
    // Shown at once; the messages waiting meanwhile are the message loop's.
    prompt->ShowPrompt();
}

bool ShortcutPrompt::HandOver(TForm_CL_Prompt& prompt) {
    std::wstring name;
    KqOaFile::LINK_FILE_INFO info;
    {
        ComScope com;
        // A link the shell cannot read raises: the error report shows it,
        // no row is added and the toast stays until its timer.
        if (!ReadShortcutRow(prompt.Path(), link_, name, info)) return false;
    }
    if (w_.addBatchRow) w_.addBatchRow(name, info);
    if (w_.showBatchAddPanel && !(w_.toolsShowing && w_.toolsShowing())) w_.showBatchAddPanel();
    return true;
}

void ShortcutPrompt::Closed(TForm_CL_Prompt* prompt) {
    auto& open = live_->prompts;
    if (std::find(open.begin(), open.end(), prompt) == open.end()) return;
    // Deleted once the current message is done: the toast may be inside its
    // own handler now.
    std::weak_ptr<Live> live = live_;
    rt::Application::Instance().Queue([live, prompt] {
        auto l = live.lock();
        if (!l) return;
        auto it = std::find(l->prompts.begin(), l->prompts.end(), prompt);
        if (it == l->prompts.end()) return;
        l->prompts.erase(it);
        delete prompt;
    });
}

}  // namespace vr
