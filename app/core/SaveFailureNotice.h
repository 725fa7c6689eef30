#pragma once

#include "KTCore/event/EventListener.h"

/// Tells the user, once a session, that what they keep is not being saved: the first time that the preferences, the
/// destinations or the route cannot be written. Each failure is logged where it happens; this is for the user.
/// Main thread only.
class SaveFailureNotice {
public:
    SaveFailureNotice();

private:
    void show();

    KTCore::EventListener m_events;
    bool m_hasShown = false;
};
