#pragma once
// The dialogs beside the main window (the About box, the add-item dialog and
// the new-list dialog) are made at their first use, not at start: together
// they cost more than the main window itself. The program says how to make
// each; whoever needs one asks for it here. Once made, a form keeps its
// window class and caption and lives as its one global instance
// (Form_About, Form_AddItem, Form_New) until the process ends.
#include <functional>

namespace vr {

class TForm_About;
class TForm_AddItem;
class TForm_New;

// Each maker creates its form (which becomes the global instance).
struct SecondaryFormMakers {
    std::function<void()> about;
    std::function<void()> addItem;
    std::function<void()> newList;
};
void SetSecondaryFormMakers(SecondaryFormMakers makers);

// The form, made now when it does not exist yet; null when it does not exist
// and nobody said how to make it.
TForm_About* AboutForm();
TForm_AddItem* AddItemForm();
TForm_New* NewListForm();

}  // namespace vr
