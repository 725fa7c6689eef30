#include "KTUI/Button.h"
#include "KTUI/TableView.h"
#include "app/headunit/ExternalTouchManager.h"
#include "app/headunit/ExternalTouchPanGestureRecognizer.h"
#include "tests/support/ui/UIDriver.h"

#include <gmock/gmock.h>

namespace {

using namespace KTUI;
using enum TouchPhase;
using testing::ElementsAre;

class Routing : public Testing::UIFixture {
protected:
    Routing() { router.setWindow(window); }

    template <class T>
    std::shared_ptr<T> add(const Rect& frame) {
        const auto view = std::make_shared<T>();
        view->setFrame(frame);
        window->addSubview(view);
        return view;
    }

    void touch(TouchPhase phase, float x, float y, int id = 0) {
        window->takeDamage();
        router.updateTouchData({phase, {x, y}, id});
    }

    void tap(float x, float y) {
        touch(Began, x, y);
        touch(Ended, x, y);
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(Size{854, 480});
    ExternalTouchManager router;
};

TEST_F(Routing, AButtonActsOnlyWhenTheFirstFingerLiftsInsideIt) {
    auto button = add<Button>({0, 0, 100, 100});
    int presses = 0;
    button->onAction([&] { ++presses; });

    touch(Began, 50, 50);
    touch(Moved, 200, 50);
    EXPECT_FALSE(button->isHighlighted());
    touch(Ended, 200, 50);
    EXPECT_EQ(presses, 0);

    // The lift of the first of these was lost.
    touch(Began, 50, 50);
    touch(Began, 50, 50);
    touch(Began, 60, 60, 1);
    touch(Ended, 60, 60, 1);
    EXPECT_TRUE(button->isHighlighted());
    touch(Ended, 50, 50);
    EXPECT_EQ(presses, 1);

    button->setEnabled(false);
    tap(50, 50);
    button->setEnabled(true);
    touch(Began, 50, 50);
    std::exchange(button, nullptr)->removeFromSuperview();
    advance(1);
    touch(Ended, 50, 50);
    EXPECT_EQ(presses, 1);
}

TEST_F(Routing, ARowIsSelectedByATapThatItsTableAllows) {
    const auto table = add<TableView>({0, 0, 300, 400});
    std::vector<int> selected;
    table->rowCount = [] { return 5; };
    table->cellForRow = [&](int) { return table->dequeue("row"); };
    table->onSelectRow = [&](int row) { selected.push_back(row); };
    table->reloadData();
    tap(50, 20);

    table->shouldSelectRow = table->shouldDeselectRow = [](int) { return true; };
    tap(50, 60);
    tap(50, 60);
    touch(Began, 50, 100);
    touch(Moved, 90, 100);
    touch(Moved, 50, 100);
    touch(Ended, 50, 100);
    tap(50, 150);
    EXPECT_THAT(selected, ElementsAre(1, 3));
}

TEST_F(Routing, ADragThatBeganSlowlyIsNoTap) {
    struct Pad : View, ExternalTouchReceiver {
        void externalTouchesEnded(const Touches& touches) override { tapCounts.push_back(touches.front().tapCount); }
        std::vector<int> tapCounts;
    };
    const auto pad = add<Pad>({0, 0, 400, 400});
    tap(50, 50);
    touch(Began, 50, 50);
    touch(Moved, 52, 50);
    touch(Moved, 200, 50);
    touch(Ended, 50, 50);
    EXPECT_THAT(pad->tapCounts, ElementsAre(1, 0));
}

TEST_F(Routing, AFlingScrollsEachStepOnceFadesOutAndIsNotInheritedByATap) {
    const auto pan = std::make_shared<ExternalTouchPanGestureRecognizer>();
    add<View>({0, 0, 854, 480})->addGestureRecognizer(pan);
    float scrolled = 0;
    pan->onAction = [&] { scrolled += pan->offsetDelta().x; };

    touch(Began, 500, 100);
    touch(Moved, 400, 100);
    advance(20);
    touch(Ended, 400, 100);
    EXPECT_EQ(scrolled, 100);
    advance(600);
    EXPECT_FALSE(pan->isActive());
    // Half a second, from the limit of 2400 points a second down to none.
    EXPECT_NEAR(scrolled, 100 + 600, 40);

    scrolled = 0;
    tap(500, 100);
    advance(600);
    EXPECT_EQ(scrolled, 0);
}

} // namespace
