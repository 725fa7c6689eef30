#pragma once

#include "KTCore/event/EventDelegate.h"

/// A user-interface object that receives events through an EventDelegateAdapter.
class objcEventDelegate {
public:
    virtual ~objcEventDelegate() = default;
    virtual void onEvent(int event, long param1, long param2) = 0;
};

/// Held by value in its owner, to which it forwards every event it is subscribed to.
class EventDelegateAdapter : public KTCore::EventDelegate {
public:
    explicit EventDelegateAdapter(objcEventDelegate* delegate = nullptr) : m_delegate(delegate) {}

    void setDelegate(objcEventDelegate* delegate) { m_delegate = delegate; }

    void onEvent(int event, long param1, long param2) override {
        if (m_delegate) {
            m_delegate->onEvent(event, param1, param2);
        }
    }

private:
    objcEventDelegate* m_delegate;
};
