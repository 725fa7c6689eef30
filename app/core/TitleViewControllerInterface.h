#pragma once

#include "KTUI/ViewController.h"

class ManagedViewController;

/// The edition's root controller: the title bar, the content area below it, and the overlays above both.
class TitleViewControllerInterface : public KTUI::ViewController {
public:
    using KTUI::ViewController::ViewController;

    /// The whole of the rotating interface, title bar included.
    virtual KTUI::ViewPtr rotatingView() = 0;
    virtual KTUI::ViewPtr contentView() = 0;
    /// Lies above the content view.
    virtual KTUI::ViewPtr topContentView() = 0;
    virtual bool rotating() const = 0;

    virtual void addContentView(const KTUI::ViewPtr& view) = 0;
    virtual void addTopContentView(const KTUI::ViewPtr& /*view*/) {}
    virtual void addContentViewOnTop(const KTUI::ViewPtr& /*view*/) {}
    virtual void removeContentView(const KTUI::ViewPtr& view) = 0;
    virtual void addModalView(const KTUI::ViewPtr& view, bool resize = true) = 0;
    virtual void removeModalView(const KTUI::ViewPtr& view) = 0;
    /// Over the title bar and the content, filling the rotating view: a panel that waits for the user's answer. A
    /// route's wait that opens while the panel is there goes beneath it, so that one dialog is in front and takes the
    /// keys until it is answered.
    virtual void layOverEverything(const KTUI::ViewPtr& panel) = 0;

    /// Has the bar describe that screen.
    virtual void setActiveController(const std::shared_ptr<ManagedViewController>& screen) = 0;
    virtual void updateNextButton() = 0;
    /// The Next button that the bar shows for the active screen, or null.
    virtual KTUI::ViewPtr nextButton() { return nullptr; }
    virtual void updateLayout() = 0;

    virtual void setMapZoomInEnabled(bool enabled) = 0;
    virtual void setMapZoomOutEnabled(bool enabled) = 0;
    virtual void setMapOrientation(int mode, bool autoCenter) = 0;
    virtual void setMapAutoCenter(bool /*autoCenter*/) {}
    virtual void setMapOptionsIsHidden(bool hidden) = 0;

    /// While a route is calculated. Closing it stops guidance; its options button asks the guidance layer for more.
    virtual void showActivityView(const std::string& title, const std::string& message, bool showOptionsButton) = 0;
    virtual void hideActivityView() = 0;
    /// When a route has failed. Its buttons retry and stop guidance.
    virtual void showErrorView(const std::string& title, const std::string& message) = 0;
    virtual void hideErrorView() = 0;
    /// A spinner for any other wait; `onCancel` may be empty.
    virtual void showActivitySimpleView(const std::string& title, const std::string& message,
                                        KTUI::Callback<void()> onCancel) = 0;
    virtual void hideActivitySimpleView() = 0;

    // The tablet's own.
    virtual void dismissIpod() {}
    virtual void enableTitleBarShadow() {}
    virtual void disableTitleBarShadow() {}
    virtual KTUI::ViewPtr splitTitleView() { return nullptr; }
    virtual KTUI::ViewPtr fullTitleView() { return nullptr; }
};
