/*
 * Hands out the About, add-item and new-list forms, calling a form's maker only while its global
 * instance is null; the maker must set that instance itself.
 */
#include "launcher/app/secondary_forms.h"

#include <utility>

#include "launcher/dialogs/add_item_form.h"
#include "launcher/dialogs/new_list_form.h"
#include "launcher/floating/about_form.h"

namespace vr {

namespace {

SecondaryFormMakers g_makers;

template <class Form>
Form* MadeOnFirstUse(Form*& instance, const std::function<void()>& make) {
    // With no maker set, or a maker that leaves the instance null, null is returned.
    if (!instance && make) make();
    return instance;
}

}  // namespace

void SetSecondaryFormMakers(SecondaryFormMakers makers) { g_makers = std::move(makers); }

TForm_About* AboutForm() { return MadeOnFirstUse(Form_About, g_makers.about); }
TForm_AddItem* AddItemForm() { return MadeOnFirstUse(Form_AddItem, g_makers.addItem); }
TForm_New* NewListForm() { return MadeOnFirstUse(Form_New, g_makers.newList); }

}  // namespace vr
