#pragma once

#include "KTUI/Button.h"
#include "app/screens/destination/DestinationPanel.h"

/// The usual panel of the destination screen. Its telephone number places a call, after asking, and a destination that
/// was called is stored.
class DestinationSubview : public DestinationPanel {
public:
    DestinationSubview();

protected:
    void updateDetails() override;

private:
    std::string phoneNumber() const;
    void callPhoneNumberAction();
    void callPhoneNumberCallback();

    KTUI::Outlet<KTUI::Button> m_phoneButton{this, "phoneButton"};
    KTUI::Outlet<KTUI::View> m_phoneUnderline{this, "phoneUnderline"};
};
