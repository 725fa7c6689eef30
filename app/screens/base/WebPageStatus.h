#pragma once

#include "KTUI/Label.h"
#include "KTUI/Outlet.h"

namespace KTUI {
class WebView;
}

/// What lies over a web view while its page loads and after it has failed: the layout "WebPageStatus", which the
/// owner's layout includes.
class WebPageStatus {
public:
    explicit WebPageStatus(KTUI::Owner* owner);

    void showLoading();
    void showLoaded();
    /// Also logs the cause. A page that is there already stays in sight, and an alert tells of the failure.
    void showFailure(const KTUI::WebView& webView, int error, const std::string& description);

private:
    KTUI::Outlet<KTUI::View> m_activityView;
    KTUI::Outlet<KTUI::View> m_failureView;
};

/// The address of a page among the user's documents.
std::string documentUrl(const std::string& relativePath);
