#pragma once
// Indices of the launcher's own icon set. The same index names the same
// picture in every size (16, 24, 32, 48, 64 and 96 pixels); the launcher's
// image lists, menus and buttons refer to pictures by these numbers, and the
// settings file stores some of them, so an index never changes meaning.
// The drawings are in icons/icons.txt (one "icon kIconName" block each).

namespace skin {

enum IconIndex : int {
    kIconApp = 0,            // program logo: white "V" on a blue tile
    kIconAddApp = 1,         // add application item: window with a green plus
    kIconAddWeb = 2,         // add web item: globe with a green plus
    kIconAddDir = 3,         // add folder item: folder with a green plus
    kIconNewList = 4,        // create a new list: document with lines and a plus
    kIconSuperAdd = 5,       // add many applications at once: magic wand with sparkles
    kIconViewLarge = 6,      // view: large icons (four tiles)
    kIconViewSmall = 7,      // view: list (small squares with lines)
    kIconViewDetails = 8,    // view: details (table)
    kIconAlignLeft = 9,      // arrange icons from left to right
    kIconAlignTop = 10,      // arrange icons from top to bottom
    kIconSettings = 11,      // program settings: gear
    kIconWindowView = 12,    // the window's view menu: window with an eye
    kIconFloating = 13,      // floating-window settings: small window above a larger one
    kIconSkins = 14,         // change skin: paint palette
    kIconRecycleBin = 15,    // recycle bin of items
    kIconRunLog = 16,        // run log: document with lines and a clock
    kIconShowList = 17,      // edit the lists shown at start: check list
    kIconRibbonRolledUp = 18,// ribbon is rolled up; pressing expands it (chevron down)
    kIconRibbonOpen = 19,    // ribbon is open; pressing rolls it up (chevron up)
    kIconBackup = 20,        // back up the configuration: disk
    kIconCategoryView = 21,  // list a whole category: stacked layers
    kIconTimedTask = 22,     // timed tasks: clock
    kIconPlugins = 23,       // plug-ins: puzzle piece
    kIconHome = 24,          // home page: house
    kIconFeedback = 25,      // feedback page: speech bubble
    kIconAbout = 26,         // about the program: "i" in a circle
    kIconDemo = 27,          // demo video: play button on a red screen
    kIconHelpDoc = 28,       // help document: book with a question mark
    kIconExit = 29,          // exit: power symbol
    kIconShow = 30,          // tray menu "显示": open eye
    kIconHide = 31,          // tray menu "隐藏": crossed-out eye
    kIconSearch = 32,        // search: magnifier
    kIconTray = 33,          // tray: simplified program logo
    kIconRolledUp = 34,      // window is rolled up; pressing unrolls it (bar with arrow down)
    kIconRollUp = 35,        // window is unrolled; pressing rolls it up (bar with arrow up)
    kIconMinToTray = 36,     // minimise to the tray: arrow into a tray
    kIconCatApp = 37,        // application category: grid of app tiles
    kIconCatWeb = 38,        // web category: globe
    kIconCatDir = 39,        // folder category: folder
    kIconEdit = 40,          // edit: pencil
    kIconDelete = 41,        // delete / remove: white cross on red
    kIconAdd = 42,           // add: white plus on green
    kIconRun = 43,           // run: play triangle on green
    kIconOpenFolder = 44,    // open the containing folder: open folder
    kIconCopy = 45,          // copy: two sheets
    kIconCut = 46,           // cut: scissors
    kIconPaste = 47,         // paste: clipboard
    kIconRefresh = 48,       // refresh: circular arrow
    kIconMoveUp = 49,        // move up: arrow up
    kIconMoveDown = 50,      // move down: arrow down
    kIconProperties = 51,    // properties: sliders
    kIconAllLists = 52,      // all lists of a category: stacked list sheets
    kIconCount = 53
};

}  // namespace skin
