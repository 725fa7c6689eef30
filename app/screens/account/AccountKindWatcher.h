#pragma once

#include "KTCore/event/EventListener.h"

class ManagedViewController;

/// An account that the application made up has one settings screen, and the user's own account another. As a member
/// of either, this puts the other in its place when a result of the account client has changed the kind of account.
class AccountKindWatcher {
public:
    enum class Kind { Generated, Own };

    /// `kind` is what the screen is for.
    AccountKindWatcher(ManagedViewController& screen, Kind kind);

    /// A screen that was not in front at the change is replaced when it comes back.
    void screenDidAppear();

private:
    void replaceScreenIfOutdated();

    ManagedViewController& m_screen;
    const Kind m_kind;
    bool m_isOutdated = false;
    bool m_isReplaced = false;
    KTCore::EventListener m_events;
};
