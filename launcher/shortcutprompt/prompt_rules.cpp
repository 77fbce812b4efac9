/*
 * Checks whether a reported path deserves a prompt, then turns a shortcut into a batch-add row.
 * The row comes from the link reader: a .lnk's own link info, or a .url's address and icon copied
 * into the same link-info shape, so callers handle one type.
 */
#include "launcher/shortcutprompt/prompt_rules.h"

#include "kq_units.h"
#include "launcher/launching/launching.h"
#include "runtime/paths.h"

namespace vr {

bool PromptGate::Examine(const std::wstring& path) {
    // Existence is tested before the repeat check, so a missing path returns early and never
    // replaces last_.
    if (!rt::FileExists(path) || path == last_) return false;
    last_ = path;
    std::uint8_t kind = launching::GetPathKind(path);
    return kind == launching::kPathLnk || kind == launching::kPathUrl;
}

bool ReadShortcutRow(const std::wstring& path, KqOaFile::TkqLink& reader, std::wstring& name,
                     KqOaFile::LINK_FILE_INFO& info) {
    if (!rt::FileExists(path)) return false;
    KqOaFile::LINK_FILE_INFO read;
    switch (launching::GetPathKind(path)) {
    case launching::kPathLnk:
        reader.GetLinkInfo(path, read);
        break;
    case launching::kPathUrl: {
        KqOaFile::URL_FILE_INFO url;
        reader.GetUrlInfo(path, url);
        read.Target = url.URL;
        read.IconLocation = url.IconFile;
        read.IconIndex = url.IconIndex;
        break;
    }
    default:
        return false;
    }
    name = KqUnits::ExtractFileNameNoExt(path);
    // The reader's result reaches info only here, after the kind was accepted, so a false return
    // leaves both name and info untouched.
    info = std::move(read);
    return true;
}

}  // namespace vr
