#pragma once

#include "KTUI/View.h"

namespace KTUI {

/// Looks after one view, which it loads on first use. When the controller goes, its view leaves the screen.
class ViewController : public Owner {
public:
    /// The first top-level view of the layout becomes the view; without a layout it is a plain one.
    explicit ViewController(std::string layoutName = {});
    ~ViewController() override;

    /// Loads the view if need be, then calls viewDidLoad(). Not for constructors: overrides would be missed.
    const ViewPtr& view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(ViewPtr view);
    const std::string& layoutName() const { return m_layoutName; }
    void setLayoutName(std::string name) { m_layoutName = std::move(name); }

    const std::string& title() const { return m_title; }
    virtual void setTitle(const std::string& title) { m_title = title; }

    /// Sent by application code, and by the toolkit only to what it presents modally or in a popover.
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    /// That of the main window.
    Orientation interfaceOrientation() const;
    /// Sent to a window's root controller: before the window turns, inside the animation with the new sizes in place,
    /// and when the animation is over.
    virtual void willRotateToInterfaceOrientation(Orientation /*orientation*/) {}
    virtual void willAnimateRotationToInterfaceOrientation(Orientation /*orientation*/) {}
    virtual void didRotateFromInterfaceOrientation(Orientation /*orientation*/) {}

    /// Slides a controller's view over the whole main window, in place of any that this one is presenting.
    void presentModalViewController(std::shared_ptr<ViewController> controller, bool animated);
    /// Closes what this controller is presenting, or else the controller itself if it is presented.
    void dismissModalViewController(bool animated);
    const std::shared_ptr<ViewController>& modalViewController() const { return m_presented; }

protected:
    /// Override to build the view in code and call setView().
    virtual void loadView();
    virtual void viewDidLoad() {}

private:
    std::string m_layoutName;
    std::string m_title;
    ViewPtr m_view;
    std::shared_ptr<ViewController> m_presented;
    ViewController* m_presenter = nullptr;
};

} // namespace KTUI
