// A component kept by someone who does not own it, told when it is freed.
#pragma once

#include "platform/Classes.h"

#include <memory>

namespace Classes {
// The link behind THeld: a component of its own that asks the held one for a free
// notification and lets go of it when it is freed.
class TFreeLink final : public TComponent {
public:
    TFreeLink() : TComponent(nullptr) {}
    TComponent *Held() const { return held_; }
    void Hold(TComponent *AComponent)
    {
        if (AComponent == held_)
            return;
        if (held_)
            held_->RemoveFreeNotification(this);
        held_ = AComponent;
        if (held_)
            held_->FreeNotification(this);
    }

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove && AComponent == held_)
            held_ = nullptr;
    }

private:
    TComponent *held_ = nullptr;
};
} // namespace Classes

// A component kept by someone who does not own it (a window keeping a series of its
// chart): it reads as empty from the moment the component is freed, whoever frees it, so
// the keeper never reaches a freed one. A copy holds the same component on its own.
template <typename T>
class THeld {
public:
    THeld() = default;
    THeld(T *Component) { link_->Hold(Component); }
    THeld(const THeld &Other) : THeld(Other.get()) {}
    THeld &operator=(const THeld &Other)
    {
        link_->Hold(Other.get());
        return *this;
    }
    THeld &operator=(T *Component)
    {
        link_->Hold(Component);
        return *this;
    }
    T *get() const { return static_cast<T *>(link_->Held()); }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }

private:
    std::unique_ptr<Classes::TFreeLink> link_ = std::make_unique<Classes::TFreeLink>();
};
