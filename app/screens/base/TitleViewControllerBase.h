#pragma once

#include "app/core/TitleViewControllerInterface.h"

class TitleOverlays;

/// What the title containers of both editions share: the overlays, and turning the window's rotation into
/// EVENT_WILL_ROTATE, EVENT_WILL_ANIMATE_ROTATION and EVENT_DID_ROTATE once the application is initialised.
class TitleViewControllerBase : public TitleViewControllerInterface {
public:
    explicit TitleViewControllerBase(const std::string& layoutName);

    KTUI::ViewPtr rotatingView() override { return view(); }
    bool rotating() const override { return m_rotating; }

    /// Over the screens, inside the content view.
    void addModalView(const KTUI::ViewPtr& modalView, bool resize = true) override;
    /// Both ignore a null view.
    void removeContentView(const KTUI::ViewPtr& screenView) override;
    void removeModalView(const KTUI::ViewPtr& modalView) override { removeContentView(modalView); }
    void layOverEverything(const KTUI::ViewPtr& panel) override;

    void showActivityView(const std::string& title, const std::string& message, bool showOptionsButton) override;
    void hideActivityView() override;
    void showErrorView(const std::string& title, const std::string& message) override;
    void hideErrorView() override;
    void showActivitySimpleView(const std::string& title, const std::string& message,
                                KTUI::Callback<void()> onCancel) override;
    void hideActivitySimpleView() override;

    void willRotateToInterfaceOrientation(KTUI::Orientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(KTUI::Orientation orientation) override;
    void didRotateFromInterfaceOrientation(KTUI::Orientation orientation) override;

protected:
    /// Makes a view fill a layer and puts it behind all that is there. Ignores a null view.
    static void insertAtBack(const KTUI::ViewPtr& screenView, KTUI::View& layer);

private:
    /// The lowest of the panels laid over everything that are still shown; null when there is none.
    KTUI::ViewPtr lowestPanel();

    std::shared_ptr<TitleOverlays> m_overlays;
    /// In the order in which they were laid, so the first lies lowest; a closed one is forgotten on the next look.
    std::vector<std::weak_ptr<KTUI::View>> m_panels;
    bool m_rotating = false;
};
