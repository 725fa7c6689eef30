#pragma once

#include "app/tablet/FlowController_ipad.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

/// A screen that shows its name and notes what it is told.
class Probe : public ManagedViewController {
public:
    enum Trait { Plain, Menu, FullTitle };

    explicit Probe(const std::string& name, Trait trait = Plain) {
        KTUI::ViewController::setTitle(name);
        m_wantsSplitScreenLayout = trait == Menu;
        m_showFullTitle = trait == FullTitle;
    }

    void viewWillAppear(bool) override { calls.emplace_back("will appear"); }
    void viewDidAppear(bool) override { calls.emplace_back("did appear"); }
    void viewWillDisappear(bool) override { calls.emplace_back("will disappear"); }
    void viewDidDisappear(bool) override { calls.emplace_back("did disappear"); }

    std::vector<std::string> calls;

protected:
    void viewDidLoad() override {
        ManagedViewController::viewDidLoad();
        view()->applyStyle("screen");
        view()->setName(title() + " view");
    }
};

class FlowFixture : public Testing::WholeAppFixture {
protected:
    static FlowController_ipad& tablet() { return dynamic_cast<FlowController_ipad&>(flow()); }
    static std::shared_ptr<Probe> probe(const std::string& name, Probe::Trait trait = Probe::Plain) {
        return std::make_shared<Probe>(name, trait);
    }

    /// The titles of the active stack's screens above its root, from the bottom.
    static std::vector<std::string> aboveRoot() {
        std::vector<std::string> titles;
        for (ScreenPtr screen = tablet().stacks().top(); flow().getParentOf(*screen);
             screen = flow().getParentOf(*screen)) {
            titles.insert(titles.begin(), screen->title());
        }
        return titles;
    }

    void pushPair(const std::string& left, const std::string& right) {
        tablet().pushLeftController(probe(left, Probe::Menu), probe(right));
        ui.settle();
    }

    KTUI::Rect frameOf(const std::string& probeName) { return ui.find(probeName + " view")->frame(); }
};
