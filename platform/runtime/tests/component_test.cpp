/*
 * Tests TComponent ownership: an owner deletes the components it owns when it is destroyed, newest
 * first and down through their own components, and a component deleted on its own leaves its
 * owner's list. Probe logs its name from its destructor body, so the log shows the order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/component.h"

namespace {

// Records its own destruction in a shared log.
class Probe : public rt::TComponent {
public:
    Probe(rt::TComponent* owner, std::string name, std::vector<std::string>& log)
        : rt::TComponent(owner), name_(std::move(name)), log_(log) {}
    ~Probe() override { log_.push_back(name_); }

private:
    std::string name_;
    // The log must outlive every probe that writes to it.
    std::vector<std::string>& log_;
};

TEST(Component, OwnerFreesOwnedComponentsLastCreatedFirst) {
    std::vector<std::string> log;
    auto* form = new Probe(nullptr, "form", log);
    auto* a = new Probe(form, "a", log);
    // The form keeps this pointer, and deleting the form frees it.
    new Probe(form, "b", log);
    new Probe(a, "a.child", log);
    // a.child belongs to a, so the form counts only two components.
    EXPECT_EQ(form->ComponentCount(), 2u);
    EXPECT_EQ(form->Components().at(0), a);
    EXPECT_EQ(a->Owner(), form);
    delete form;
    // The form's own destructor body runs first, then its components go.
    EXPECT_EQ(log, (std::vector<std::string>{"form", "b", "a", "a.child"}));
}

TEST(Component, ComponentFreedFirstLeavesItsOwner) {
    std::vector<std::string> log;
    rt::TComponent form;
    auto* a = new Probe(&form, "a", log);
    new Probe(&form, "b", log);
    // Deleting a first removes it from the form, so DestroyComponents frees only b.
    delete a;
    ASSERT_EQ(form.ComponentCount(), 1u);
    form.DestroyComponents();
    EXPECT_EQ(form.ComponentCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
