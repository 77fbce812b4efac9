#pragma once
// The base classes of the component style: every object that events name as
// their sender, and components with an owner that frees them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <functional>
#include <vector>

namespace rt {

// Anything an event can name as its sender.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component is created with new and given to an owner, which frees it in
// its own destructor. A component freed first leaves its owner's list.
// A derived owner whose members the owned components' events use (a form)
// calls DestroyComponents() first thing in its own destructor, while those
// members still exist.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    std::size_t ComponentCount() const { return components_.size(); }
    const std::vector<TComponent*>& Components() const { return components_; }
    // Depth-first search of the owned tree by Name.
    TComponent* FindComponent(const std::wstring& name) const;

    std::wstring Name;
    std::intptr_t Tag = 0;

    // Frees every owned component, the last created first.
    void DestroyComponents();

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
};

}  // namespace rt
