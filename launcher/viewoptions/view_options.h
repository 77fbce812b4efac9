#pragma once
// The view options of the main window: which bars and caption buttons show,
// how the item view shows its rows and arranges its icons, and whether the
// ribbon is rolled up. Section View of Config.ini mirrors every choice at
// once. No windows here: the rules, the menu's table and the stored state.
#include <array>
#include <span>

#include "launcher/settings/config_ini.h"
#include "runtime/ini_store.h"

namespace vr::view {

// The view menu's entries by number; each entry's number is its `tag`.
enum EntryId : int {
    kStatusBar = 1,
    kSearch = 2,
    kHeaderControl = 3,
    kRollupButton = 4,  // caption quick button 1
    kTrayButton = 5,    // caption quick button 0
    kLargeIcon = 6,
    kSmallIcon = 7,
    kReport = 8,
    kLeft = 9,
    kTop = 10,
};

enum class Group { None, ListStyle, Arrangement, WindowButtons };

struct Entry {
    int tag;
    const wchar_t* name;     // the menu entry's name
    const wchar_t* caption;
    const cfg::BoolKey* key;
    Group group;
};

// The menu's entries in menu order.
std::span<const Entry> Entries();
const Entry* EntryOf(int tag);
// The sub-menus' names and captions.
const wchar_t* GroupName(Group g);
const wchar_t* GroupCaption(Group g);

// The item view's styles; list is the list view's list style, not its
// small-icon style.
enum class Style { Icon, List, Report };

// The system image list an item-view style uses: 0 large, 1 small.
inline int ImageListSizeOf(Style s) { return s == Style::Icon ? 0 : 1; }

inline constexpr int kRibbonOpenImage = 19;
inline constexpr int kRibbonRolledUpImage = 18;

// What the window does after a click on an entry.
struct Change {
    enum class What { None, Visibility, Style, Arrangement } what = What::None;
    int tag = 0;
    bool visible = false;     // Visibility: the control of `tag` shows
    Style style = Style::Icon;  // Style
    bool alignLeft = false;   // Arrangement: left (true) or top
    int imageListSize = 0;    // Style and Arrangement: SetViewImageList's argument
};

// How the stored options come out at the first showing: each check as
// stored, and what the window becomes (the last of several true values of a
// group wins; none leaves the item view's design state).
struct Applied {
    bool visible[6] = {};  // by entry number 1..5
    bool alignLeft = false;
    bool styleSet = false;  // false: the design state (icon view) stays
    Style style = Style::Icon;
    int ribbonImage = kRibbonOpenImage;
    bool ribbonRolledUp = false;
};

class ViewOptions {
public:
    // Reads every key with its default (the first showing).
    Applied Load(const rt::IniStore& config);
    bool Checked(int tag) const { return tag >= 1 && tag <= 10 && checked_[tag]; }
    int RibbonImage() const { return ribbonImage_; }
    // The image-list size of the last SetViewImageList.
    int ImageListSize() const { return imageListSize_; }
    void SetImageListSize(int size) { imageListSize_ = size; }

    // A click on the entry of `tag`: its check flips, then the entry's rule
    // runs and the keys it changes go into config (in memory; the caller
    // writes the file afterwards, whatever the tag). A click that would
    // leave a style or an arrangement unchosen checks the entry again and
    // changes nothing.
    Change Click(int tag, rt::IniStore& config);

    // The ribbon's roll-up button: image 19 rolls up (18), any other image
    // rolls down (19); RibbonRollup follows. True when the ribbon is now
    // rolled up.
    bool ClickRibbonButton(rt::IniStore& config);

private:
    std::array<bool, 11> checked_{};
    int ribbonImage_ = kRibbonOpenImage;
    int imageListSize_ = 0;
};

}  // namespace vr::view
