#pragma once

#include "KTUI/Outlet.h"
#include "KTUI/Spinner.h"
#include "KTUI/Timer.h"
#include "app/core/LocationAdapter.h"
#include "app/core/Utilities.h"

class Destination;

namespace KTNav {
class Address;
class AddressResults;
} // namespace KTNav

/// Shares where the user really is: asks how, looks up the address while a spinner turns, and opens the mail program,
/// the tweet sheet or the check-in. Every failure ends in one alert. One lookup runs at a time.
class PositionSharer : public KTUI::Owner {
public:
    static constexpr double kTimeoutSeconds = 15;

    /// The chooser points at the view that `shareButton` gives when it opens.
    PositionSharer(std::shared_ptr<KTUI::Spinner> spinner, std::function<KTUI::ViewPtr()> shareButton);
    ~PositionSharer() override;

    /// The position is followed only while enabled. Disabling abandons a lookup.
    void setEnabled(bool enabled);
    void shareAction();
    void tweetAction();
    /// Checks in at the address, or mails or tweets `here`, the destination that stands for it. During guidance the
    /// check-in and the link of the tweet are for the goal.
    static void share(ShareType type, const KTNav::Address& address, Destination* here);

    void onEvent(int event, long param1, long param2) override;

private:
    bool isWaitingForAddress() const { return m_shareSpinnerTimer.isRunning(); }
    bool checkReadyToShare() const;
    void chooseShareType();
    void showShareActionSheet();
    void onShareTypeChosen(int button);
    void getAddressToShare(ShareType type);
    void stopWaiting();
    void fail(const char* messageKey);
    void onAddressResults(int error, KTNav::AddressResults* results);

    KTUI::Outlet<KTUI::Spinner> m_spinner;
    std::function<KTUI::ViewPtr()> m_shareButton;
    LocationAdapter m_locationAdapter;
    KTUI::Timer m_shareSpinnerTimer{this};
    ShareType m_shareType = ShareType::Email;
    /// Set until the user answers, also while it is put away for a rotation.
    std::shared_ptr<KTUI::ActionSheet> m_shareActionSheet;
};
