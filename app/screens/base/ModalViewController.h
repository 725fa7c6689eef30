#pragma once

#include "KTCore/event/EventListener.h"
#include "KTUI/Outlet.h"
#include "KTUI/ViewController.h"

class ModalViewController;

class ModalViewControllerDelegate {
public:
    virtual ~ModalViewControllerDelegate() = default;
    /// Once, as the panel starts to leave.
    virtual void modalViewWillClose(ModalViewController& /*panel*/) {}
};

/// A panel that slides over the current screen without joining a stack. Make it with std::make_shared, set its flags
/// and open it, once: it keeps itself alive until it has slid out again or the application ends. Its layout may use the
/// action "doneAction". Main thread only.
class ModalViewController : public KTUI::ViewController {
public:
    static constexpr double kSlideSeconds = 0.4;

    /// The tablet loads "NAME_ipad" where there is one.
    explicit ModalViewController(const std::string& layoutName = {});

    virtual void open();
    /// Does nothing unless the panel is open.
    virtual void close();
    /// Clicks and closes.
    virtual void doneAction();
    /// Seats the panel on its edge again, after its size has changed.
    virtual void updateLayout();
    bool isClosing() const { return m_isClosing; }

    /// Not held: `panel->setDelegate(shared<ModalViewControllerDelegate>())`.
    void setDelegate(std::weak_ptr<ModalViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ModalViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    /// Darkens what the panel leaves uncovered, and keeps touches from it.
    bool shadeBackground() const { return m_shadeBackground; }
    void setShadeBackground(bool shade) { m_shadeBackground = shade; }
    /// Covers its container, whatever size its layout has.
    bool fullscreen() const { return m_fullscreen; }
    void setFullscreen(bool fullscreen) { m_fullscreen = fullscreen; }
    /// On the tablet, drops from the top edge.
    bool comeFromTop() const { return m_comeFromTop; }
    void setComeFromTop(bool fromTop) { m_comeFromTop = fromTop; }
    /// On the tablet, covers the title bar too, as every panel does on the phone.
    bool reallyIsModal() const { return m_reallyIsModal; }
    void setReallyIsModal(bool modal) { m_reallyIsModal = modal; }

protected:
    /// Empty without a shade.
    KTUI::Outlet<KTUI::View> m_shadeView;

private:
    bool dropsFromTop() const;
    bool liesInModalLayer() const;
    void addToContainer(const KTUI::ViewPtr& subview) const;
    void seat(float containerHeight);
    void slideOut(const KTUI::Rect& container);
    void leave();

    std::shared_ptr<ModalViewController> m_selfWhileOpen;
    std::weak_ptr<ModalViewControllerDelegate> m_delegate;
    KTCore::EventListener m_termination;
    bool m_shadeBackground = false;
    bool m_fullscreen = false;
    bool m_comeFromTop = false;
    bool m_reallyIsModal = false;
    bool m_isClosing = false;
};
