#pragma once

#include "app/core/AppServices.h"
#include "app/core/FlowControllerInterface.h"
#include "app/core/GuidanceAttempt.h"

#include <optional>
#include <string>
#include <vector>

namespace Testing {

/// A title bar that only keeps what its overlays would say.
class RecordingTitle : public TitleViewControllerInterface {
public:
    struct Overlay {
        std::string title;
        std::string message;
        bool hasOptionsButton = false;
    };

    KTUI::ViewPtr rotatingView() override { return view(); }
    KTUI::ViewPtr contentView() override { return view(); }
    KTUI::ViewPtr topContentView() override { return view(); }
    bool rotating() const override { return false; }
    void addContentView(const KTUI::ViewPtr& content) override { view()->addSubview(content); }
    void removeContentView(const KTUI::ViewPtr& content) override { content->removeFromSuperview(); }
    void addModalView(const KTUI::ViewPtr& modal, bool resize) override;
    void removeModalView(const KTUI::ViewPtr& modal) override { modal->removeFromSuperview(); }
    void layOverEverything(const KTUI::ViewPtr& panel) override { view()->addSubview(panel); }
    void setActiveController(const ScreenPtr&) override {}
    void updateNextButton() override {}
    void updateLayout() override {}
    void setMapZoomInEnabled(bool) override {}
    void setMapZoomOutEnabled(bool) override {}
    void setMapOrientation(int, bool) override {}
    void setMapOptionsIsHidden(bool) override {}

    void showActivityView(const std::string& title, const std::string& message, bool showOptionsButton) override {
        activity = {title, message, showOptionsButton};
    }
    void hideActivityView() override { activity.reset(); }
    void showErrorView(const std::string& title, const std::string& message) override { error = {title, message}; }
    void hideErrorView() override { error.reset(); }
    void showActivitySimpleView(const std::string& title, const std::string& message, KTUI::Callback<void()>) override {
        simpleActivity = {title, message};
    }
    void hideActivitySimpleView() override { simpleActivity.reset(); }

    std::optional<Overlay> activity;
    std::optional<Overlay> simpleActivity;
    std::optional<Overlay> error;
};

/// A flow controller without screens, which notes what it is asked to open. Its start-up is done as soon as the
/// application's is: it then announces EVENT_APP_READY and opens the waiting link, or else resumes guidance.
class RecordingFlow : public FlowControllerInterface {
public:
    void startSplash() override;
    void initialize() override {}
    void appInitDone() override;
    void appMovedToBackground() override { calls.emplace_back("background"); }
    void appMovedToForeground() override { calls.emplace_back("foreground"); }
    bool readyToGo() const override { return m_isReady; }

    bool isTablet() const override;
    KTUI::Orientation orientation() const override;
    bool isLandscape() const override { return KTUI::isLandscape(orientation()); }
    bool hasExternalDisplay() const override { return externalDisplay; }
    ExternalTouchDeviceInterface* externalTouchInterface() const override { return headUnit; }
    TitleViewControllerInterface& titleViewController() override { return *title; }
    void addAlertView(std::shared_ptr<KTUI::Alert> alert) override;

    void startGuidance() override { calls.emplace_back("guidance map"); }
    void showProbeOptIn() override { calls.emplace_back("probe opt-in"); }
    void openEditRoute() override { calls.emplace_back("edit route"); }
    void openLowSignalNavigationWarning(const GuidanceAttempt& attempt) override { lowSignalAttempt = attempt; }
    /// "search TEXT at LATITUDE,LONGITUDE".
    void openSearchResults(const std::string& text, const KTNav::GeoPoint& center) override;
    using FlowControllerInterface::openSearchResults;
    /// "place NAME at LATITUDE,LONGITUDE".
    void openDestinationWithGeoPointSearch(const KTNav::GeoPoint& point, const std::string& name, bool save) override;
    /// "address ADDRESS".
    void openDestinationWithAddressSearch(KTNav::Address* address, bool save) override;

    std::shared_ptr<RecordingTitle> title = std::make_shared<RecordingTitle>();
    std::vector<std::string> calls;
    std::optional<GuidanceAttempt> lowSignalAttempt;
    bool externalDisplay = false;
    ExternalTouchDeviceInterface* headUnit = nullptr;

private:
    bool m_isReady = false;
};

/// No online services, but the standard voice, and a note of what was reported.
class RecordingServices : public AppServices {
public:
    void startVoices() override;
    void recordActivity(bool isRealtime) override { activities.push_back(isRealtime); }
    void logEvent(int event) override { usageEvents.push_back(event); }

    std::vector<bool> activities;
    std::vector<int> usageEvents;
};

} // namespace Testing
