#pragma once
// The new-shortcut prompt as the main window owns it: ShowShortcutPrompt
// for each path the desktop watcher reports, the toasts it opens, and the
// hand-over of a shortcut to the tools window's batch-add panel. The main
// window wires in the prompt sound and the tools window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kq_oafile.h"
#include "launcher/shortcutprompt/prompt_rules.h"
#include "launcher/shortcutprompt/prompt_window.h"

namespace vr {

struct PromptWiring {
    // The prompt sound file (the setting MTWav).
    std::function<std::wstring()> promptSound;
    // Plays a sound file without waiting (PlaySoundW when empty).
    std::function<void(const std::wstring& file)> playSound;
    // The tools window: its batch-add rows, whether it is showing, and
    // showing it on the batch-add panel.
    std::function<void(const std::wstring& name, const KqOaFile::LINK_FILE_INFO& link)> addBatchRow;
    std::function<bool()> toolsShowing;
    std::function<void()> showBatchAddPanel;
};

class ShortcutPrompt {
public:
    explicit ShortcutPrompt(PromptWiring wiring);
    ~ShortcutPrompt();  // closes the toasts still open
    ShortcutPrompt(const ShortcutPrompt&) = delete;
    ShortcutPrompt& operator=(const ShortcutPrompt&) = delete;

    // Shows a toast for a new .lnk or .url file, once per path in a row.
    // Handles no other messages meanwhile: the command message that called
    // it is not entered again.
    void ShowShortcutPrompt(const std::wstring& path);
    const std::wstring& LastPromptedPath() const { return gate_.LastPromptedPath(); }
    // The toasts open now, oldest first.
    std::vector<TForm_CL_Prompt*> Prompts() const;

private:
    struct Live;
    bool HandOver(TForm_CL_Prompt& prompt);
    void Closed(TForm_CL_Prompt* prompt);

    PromptWiring w_;
    PromptGate gate_;
    KqOaFile::TkqLink link_;
    std::shared_ptr<Live> live_;
};

}  // namespace vr
