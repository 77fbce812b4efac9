/*
 * A component joins its owner's list when constructed. An owner deletes that list from the back,
 * and a component deleted on its own removes itself from its owner's list.
 */
#include "runtime/component.h"

#include <algorithm>

namespace rt {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) {
        auto& list = owner_->components_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        // With owner_ cleared, the child's destructor does not search the list it was already
        // popped from.
        c->owner_ = nullptr;  // already off the list
        delete c;
    }
}

TComponent* TComponent::FindComponent(const std::wstring& name) const {
    for (TComponent* c : components_) {
        if (c->Name == name) return c;
        // A child's subtree is searched before the next sibling, so a deeper match can win over a
        // later direct child.
        if (TComponent* d = c->FindComponent(name)) return d;
    }
    return nullptr;
}

}  // namespace rt
