#pragma once

namespace KTCore {

/// A receiver of events. Destroying it ends all its subscriptions.
class EventDelegate {
public:
    virtual ~EventDelegate();

    /// The meaning of the parameters belongs to the event; they may carry pointers.
    virtual void onEvent(int event, long param1, long param2) = 0;
};

} // namespace KTCore
