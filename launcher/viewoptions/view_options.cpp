/*
 * Holds the view menu's table, tying each entry's tag to its name, caption, Config.ini key and
 * group, and the rules ViewOptions applies to them. checked_, indexed by tag, is filled by Load
 * and changed by Click; Load also derives the Applied result from it. imageListSize_ is set by
 * Load, by a style click and by SetImageListSize, and an arrangement click reports it unchanged.
 * ribbonImage_ comes from Load and is toggled by ClickRibbonButton, which writes it back.
 */
#include "launcher/viewoptions/view_options.h"

namespace vr::view {

namespace {

// Menu order, not tag order: the window-button entries 4 and 5 come last.
constexpr Entry kEntries[] = {
    {kStatusBar, L"ViewStatusBar1", L"状态栏", &cfg::ViewStatusBar, Group::None},
    {kSearch, L"ViewSearch1", L"搜索", &cfg::ViewSearch, Group::None},
    {kHeaderControl, L"ViewHeaderControl1", L"快速栏", &cfg::ViewHeaderControl, Group::None},
    {kLargeIcon, L"ViewLIcon1", L"大图标", &cfg::ViewLargeIcon, Group::ListStyle},
    {kSmallIcon, L"ViewSIcon1", L"小图标", &cfg::ViewSmallIcon, Group::ListStyle},
    {kReport, L"ViewReport1", L" 详细信息", &cfg::ViewReport, Group::ListStyle},
    {kLeft, L"ViewLeft1", L"从左到右", &cfg::ViewLeft, Group::Arrangement},
    {kTop, L"ViewTop1", L"从上倒下", &cfg::ViewTop, Group::Arrangement},
    {kRollupButton, L"ViewROLLUPBUTTON1", L"卷起|还原", &cfg::ViewRollupButton, Group::WindowButtons},
    {kTrayButton, L"ViewTaryButton1", L"最小化到托盘", &cfg::ViewTrayButton, Group::WindowButtons},
};

// Every tag but 6 and 7 maps to Report; callers pass only style tags.
Style StyleOfEntry(int tag) { return tag == kLargeIcon ? Style::Icon : tag == kSmallIcon ? Style::List : Style::Report; }

}  // namespace

std::span<const Entry> Entries() { return kEntries; }

const Entry* EntryOf(int tag) {
    // Linear search; a tag not in the table, such as 0 or 11, gives null.
    for (const Entry& e : kEntries)
        if (e.tag == tag) return &e;
    return nullptr;
}

const wchar_t* GroupName(Group g) {
    switch (g) {
        case Group::ListStyle: return L"ViewListStyle1";
        case Group::Arrangement: return L"ViewListType1";
        case Group::WindowButtons: return L"ViewFormBuuton1";
        default: return L"";
    }
}

const wchar_t* GroupCaption(Group g) {
    switch (g) {
        case Group::ListStyle: return L"视图列表样式";
        case Group::Arrangement: return L"视图列表排列";
        case Group::WindowButtons: return L"窗口按钮";
        default: return L"";
    }
}

Applied ViewOptions::Load(const rt::IniStore& config) {
    Applied a;
    for (const Entry& e : kEntries) checked_[e.tag] = cfg::Read(config, *e.key);
    for (int tag = kStatusBar; tag <= kTrayButton; ++tag) a.visible[tag] = checked_[tag];
    // Left first, then Top: Top wins when both are stored true; neither
    // leaves the design state, aligned top.
    a.alignLeft = checked_[kLeft] && !checked_[kTop];
    // The last true style wins: SmallIcon=1 and Report=1 give Report and size 1; with none true,
    // styleSet stays false and imageListSize_ keeps its value.
    for (int tag : {kLargeIcon, kSmallIcon, kReport})
        if (checked_[tag]) {
            a.styleSet = true;
            a.style = StyleOfEntry(tag);
            imageListSize_ = ImageListSizeOf(a.style);
        }
    // Any stored integer is kept as the image; only 18 counts as rolled up, so 7 shows image 7
    // with the ribbon open.
    ribbonImage_ = cfg::Read(config, cfg::ViewRibbonRollup);
    a.ribbonImage = ribbonImage_;
    a.ribbonRolledUp = ribbonImage_ == kRibbonRolledUpImage;
    return a;
}

Change ViewOptions::Click(int tag, rt::IniStore& config) {
    const Entry* e = EntryOf(tag);
    Change c;
    // An unknown tag changes nothing and writes nothing.
    if (!e) return c;
    checked_[tag] = !checked_[tag];
    c.tag = tag;
    switch (e->group) {
        case Group::None:
        case Group::WindowButtons:
            // Only this entry's key is written, with its new value.
            cfg::Write(config, *e->key, checked_[tag]);
            c.what = Change::What::Visibility;
            c.visible = checked_[tag];
            return c;
        case Group::ListStyle:
            // The flip unchecked a checked style: it is re-checked, nothing is written and other
            // checks stay, so two stored styles both stay checked.
            if (!checked_[tag]) {
                checked_[tag] = true;  // a style is never left unchosen
                return c;
            }
            // All three keys are written, so the stored styles end with exactly one true.
            for (int other : {kLargeIcon, kSmallIcon, kReport}) {
                checked_[other] = other == tag;
                cfg::Write(config, *EntryOf(other)->key, other == tag);
            }
            c.what = Change::What::Style;
            c.style = StyleOfEntry(tag);
            imageListSize_ = ImageListSizeOf(c.style);
            c.imageListSize = imageListSize_;
            return c;
        case Group::Arrangement:
            if (!checked_[tag]) {
                checked_[tag] = true;
                return c;
            }
            for (int other : {kLeft, kTop}) {
                checked_[other] = other == tag;
                cfg::Write(config, *EntryOf(other)->key, other == tag);
            }
            c.what = Change::What::Arrangement;
            c.alignLeft = tag == kLeft;
            // An arrangement leaves the image list as it is and reports the current size.
            c.imageListSize = imageListSize_;
            return c;
    }
    return c;
}

bool ViewOptions::ClickRibbonButton(rt::IniStore& config) {
    // 19 becomes 18, and every other value, e.g. 18 or 5, becomes 19.
    ribbonImage_ = ribbonImage_ == kRibbonOpenImage ? kRibbonRolledUpImage : kRibbonOpenImage;
    cfg::Write(config, cfg::ViewRibbonRollup, ribbonImage_);
    return ribbonImage_ == kRibbonRolledUpImage;
}

}  // namespace vr::view
