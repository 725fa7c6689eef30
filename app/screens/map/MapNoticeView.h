#pragma once

#include "KTUI/ImageView.h"
#include "KTUI/Label.h"
#include "KTUI/Outlet.h"
#include "KTUI/Spinner.h"

/// The plate over the map that says that the network is gone or a new route is on its way. It keeps the place that
/// its screen gives it and chooses its own size.
class MapNoticeView : public KTUI::View {
public:
    enum class Notice { None, Offline, OffRoute, Rerouting };
    enum class Display { Device, External, ExternalWithTouch };

    MapNoticeView();

    /// The user tapped it away.
    KTUI::Callback<void()> onDismiss;

    void show(Notice notice, Display display);

private:
    KTUI::Outlet<KTUI::ImageView> m_background{this, "networkWarningBackground"};
    KTUI::Outlet<KTUI::Label> m_label{this, "networkWarningLabel"};
    KTUI::Outlet<KTUI::Spinner> m_spinner{this, "networkWarningActivityView"};
    KTUI::Outlet<KTUI::ImageView> m_closeIcon{this, "networkWarningCloseIcon"};
};
