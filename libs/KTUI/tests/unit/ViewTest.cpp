#include "KTCore/event/EventManager.h"
#include "KTUI/tests/unit/ToolkitFixture.h"

#include <functional>
#include <numbers>

namespace {

using namespace KTUI;
using testing::ElementsAre;
using testing::IsEmpty;
using Views = Testing::ToolkitFixture;
using Lifetime = Testing::ToolkitFixture;
using Animations = Testing::ToolkitFixture;

constexpr Color kRed = Color::rgb(0xFF0000);

TEST_F(Views, MasksShareAChangeOfSizeAndSurviveACollapse) {
    const std::vector<std::pair<unsigned, Rect>> rows{{FlexibleNone, {10, 10, 60, 20}},
                                                      {FlexibleSize, {10, 10, 160, 120}},
                                                      {FlexibleLeftMargin | FlexibleTopMargin, {110, 110, 60, 20}},
                                                      {FlexibleLeftMargin | FlexibleRightMargin, {35, 10, 60, 20}}};
    for (const auto& [mask, expected] : rows) {
        const auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
        const auto child = parent->add<View>(Rect(10, 10, 60, 20));
        child->setAutoresizingMask(mask);
        if (mask == FlexibleSize) {
            parent->setSize({0, 0});
        }
        parent->setSize({200, 200});
        EXPECT_EQ(child->frame(), expected) << mask;
    }
}

TEST_F(Views, TouchesFollowTransformsOrderAndTransparency) {
    const auto root = ui.show(std::make_shared<View>());
    const auto back = root->add<View>(Rect(0, 0, 200, 200));
    const auto container = root->add<View>(Rect(0, 0, 200, 200));
    const auto bar = container->add<View>(Rect(50, 95, 100, 10));
    bar->setTransform(Transform::rotation(std::numbers::pi_v<float> / 2));

    EXPECT_EQ(ui.window().hitTest({100, 60}), bar.get());
    EXPECT_EQ(ui.window().hitTest({60, 100}), container.get());
    EXPECT_NEAR(bar->convertFrom(Point(100, 60), nullptr).x, 10, 0.01);
    container->setPassesTouchesThrough(true);
    EXPECT_EQ(ui.window().hitTest({60, 100}), back.get());
    root->insertSubviewAbove(back, container);
    EXPECT_EQ(ui.window().hitTest({100, 60}), back.get());
    back->setAlpha(0);
    EXPECT_EQ(ui.window().hitTest({100, 60}), bar.get());
}

TEST_F(Views, OnlyWhatChangedIsPaintedAndNothingAtRest) {
    const auto root = ui.show(std::make_shared<View>());
    const auto label = root->add<Label>(Rect(10, 10, 100, 20));
    const auto box = root->add<View>(Rect(0, 100, 50, 50));
    Window& window = ui.window();
    window.takeDamage();
    window.onNeedsFrame = note("frame");

    label->setText("");
    box->setFrame(box->frame());
    EXPECT_THAT(events, IsEmpty());

    label->setText("Harbour");
    box->setX(200);
    EXPECT_THAT(takeEvents(), ElementsAre("frame"));
    EXPECT_THAT(window.takeDamage(),
                testing::UnorderedElementsAre(label->frame(), label->frame(), Rect(0, 100, 50, 50), box->frame()));

    box->removeFromSuperview();
    EXPECT_THAT(window.takeDamage(), ElementsAre(box->frame()));
    takeEvents();
    EXPECT_THAT(window.takeDamage(), IsEmpty());
    EXPECT_THAT(events, IsEmpty());
    window.onNeedsFrame = nullptr;
}

/// As a window on the desktop keeps its picture: each frame paints only where it was damaged, and must then show
/// what a whole repaint would.
struct KeptPicture {
    explicit KeptPicture(Window& shown) : window(shown) {}

    std::vector<Rect> frame() {
        std::vector<Rect> damage = window.takeDamage();
        // A window of another size is painted afresh, whatever its damage.
        if (!screen || size != window.size()) {
            size = window.size();
            screen = std::make_unique<Canvas>(size, window.scale());
            damage = {window.bounds()};
        }
        for (const Rect& area : damage) {
            screen->save();
            screen->clip(area);
            screen->fillRect(area, window.backgroundColor());
            window.paint(*screen, area);
            screen->restore();
        }
        EXPECT_TRUE(screen->bitmap().rgba == window.snapshot().bitmap().rgba) << "painted where damaged";
        return damage;
    }

    Window& window;
    Size size;
    std::unique_ptr<Canvas> screen;
};

TEST_F(Views, AnAnimationsFrameRepaintsItsOwnBoxWithoutLookingAtTheRest) {
    constexpr int kFrameMs = 500;
    const auto root = ui.show(std::make_shared<View>());
    const auto bar = root->add<View>(Rect(100, 20, 200, 40));
    bar->setBackgroundColor(kRed);
    const auto globe = bar->add<ImageView>(Rect(8, 4, 32, 32));
    globe->setAnimationImages({Image::icon("add"), Image::icon("remove")});
    globe->setAnimationDuration(2 * kFrameMs / 1000.0);
    globe->startAnimating();
    Window& window = ui.window();
    KeptPicture screen(window);
    const auto frame = [&] { return screen.frame(); };
    frame();
    const uint64_t walks = window.treeWalks();

    advance(kFrameMs);
    EXPECT_THAT(frame(), ElementsAre(Rect(108, 24, 32, 32)));
    advance(kFrameMs);
    globe->setNeedsDisplay();
    EXPECT_THAT(frame(), ElementsAre(Rect(108, 24, 32, 32), Rect(108, 24, 32, 32)));
    EXPECT_EQ(window.treeWalks(), walks);
    // Nor is a frame that is wanted at once.
    advance(kFrameMs);
    globe->setNeedsDisplay();
    window.setNeedsFrameNow();
    EXPECT_THAT(frame(), ElementsAre(Rect(108, 24, 32, 32), Rect(108, 24, 32, 32)));
    EXPECT_EQ(window.treeWalks(), walks);

    // Once something moves, the next frame looks at everything again, and the globe is seen where it went.
    bar->setX(0);
    advance(kFrameMs);
    EXPECT_THAT(frame(), testing::UnorderedElementsAre(Rect(100, 20, 200, 40), Rect(0, 20, 200, 40),
                                                       Rect(108, 24, 32, 32), Rect(8, 24, 32, 32)));
    EXPECT_EQ(window.treeWalks(), walks + 1);
    advance(kFrameMs);
    EXPECT_THAT(frame(), ElementsAre(Rect(8, 24, 32, 32)));

    // Out of sight, its frames change nothing on the screen.
    bar->setHidden(true);
    frame();
    advance(kFrameMs);
    EXPECT_THAT(frame(), IsEmpty());
    EXPECT_EQ(window.treeWalks(), walks + 2);
}

/// Paints itself in one colour, which it can change without moving.
struct Swatch : View {
    using View::View;
    void draw(Canvas& canvas, const Rect& bounds) override { canvas.fillRect(bounds, color); }
    void recolour() {
        color = color == kRed ? Color::rgb(0x0000FF) : kRed;
        setNeedsDisplay();
    }
    Color color = kRed;
};

TEST_F(Views, AViewRedrawnWhereverItLiesLeavesNoStalePicture) {
    struct Row {
        const char* name;
        /// Between the first frame and the second, with the swatch in a holder at (40, 40) in a scrolling view.
        std::function<void(Window& window, ScrollView& scroller, View& holder, Swatch& swatch)> change;
    };
    const std::vector<Row> rows{
        {"covered in part by a later sibling",
         [](Window&, ScrollView&, View& holder, Swatch& swatch) {
             holder.add<View>(Rect(20, 20, 60, 60))->setBackgroundColor(Color::rgb(0x00FF00));
             holder.setNeedsDisplay();
             swatch.recolour();
         }},
        {"half scrolled away",
         [](Window&, ScrollView& scroller, View&, Swatch& swatch) {
             scroller.setContentOffset({0, 70});
             swatch.recolour();
         }},
        {"scrolled in the same frame",
         [](Window&, ScrollView& scroller, View&, Swatch& swatch) {
             swatch.recolour();
             scroller.setContentOffset({0, 30});
         }},
        {"turned and scaled",
         [](Window&, ScrollView&, View& holder, Swatch& swatch) {
             holder.setTransform(Transform::rotation(0.3F).then(Transform::scaling(1.5F, 1.5F)));
             swatch.recolour();
         }},
        {"in a faint holder",
         [](Window&, ScrollView&, View& holder, Swatch& swatch) {
             holder.setAlpha(0.5F);
             swatch.recolour();
         }},
        {"under a veil over the whole window",
         [](Window& window, ScrollView&, View&, Swatch& swatch) {
             const auto veil = std::make_shared<View>();
             veil->setBackgroundColor(Color::rgba(0x00000080));
             window.addOverlay(veil);
             swatch.recolour();
         }},
        {"removed after its change",
         [](Window&, ScrollView&, View&, Swatch& swatch) {
             swatch.recolour();
             swatch.removeFromSuperview();
         }},
        {"grown after its change",
         [](Window&, ScrollView&, View&, Swatch& swatch) {
             swatch.recolour();
             swatch.setSize({90, 30});
         }},
        {"changed more often than the window keeps count of",
         [](Window&, ScrollView&, View&, Swatch& swatch) {
             for (int change = 0; change < 301; ++change) {
                 swatch.recolour();
             }
         }},
        {"in a window made smaller",
         [](Window& window, ScrollView&, View&, Swatch& swatch) {
             swatch.recolour();
             window.resize({window.width() - 20, window.height() - 20});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto root = ui.show(std::make_shared<View>());
        const auto scroller = root->add<ScrollView>(Rect(0, 0, 200, 200));
        scroller->setContentSize({200, 400});
        const auto holder = scroller->add<View>(Rect(40, 40, 100, 100));
        const auto swatch = holder->add<Swatch>(Rect(10, 10, 50, 50));
        KeptPicture screen(ui.window());
        screen.frame();
        row.change(ui.window(), *scroller, *holder, *swatch);
        screen.frame();
        swatch->recolour();
        screen.frame();
    }
}

/// Counts the times it is drawn.
struct Probe : View {
    using View::View;
    void draw(Canvas& /*canvas*/, const Rect& /*bounds*/) override { ++draws; }
    int draws = 0;
};

TEST_F(Views, WhatAnOpaqueViewCoversIsNotPaintedAndTheCoverShowsWhole) {
    struct Row {
        const char* name;
        std::function<void(View& holder, View& cover)> change;
        bool isCovered;
    };
    const std::vector<Row> rows{
        {"opaque", [](View&, View&) {}, true},
        {"within half a pixel",
         [](View&, View& cover) {
             cover.setFrame({0.4F, 0, 100, 100});
         },
         true},
        {"short of a pixel",
         [](View&, View& cover) {
             cover.setFrame({0.6F, 0, 100, 100});
         },
         false},
        {"translucent", [](View&, View& cover) { cover.setBackgroundColor(kRed.withAlpha(0.5F)); }, false},
        {"faded", [](View&, View& cover) { cover.setAlpha(0.5F); }, false},
        {"rounded", [](View&, View& cover) { cover.setCornerRadius(4); }, false},
        {"turned", [](View&, View& cover) { cover.setTransform(Transform::rotation(0.1F)); }, false},
        {"hidden", [](View&, View& cover) { cover.setHidden(true); }, false},
        {"holder faded", [](View& holder, View&) { holder.setAlpha(0.5F); }, false},
        {"holder clips it short",
         [](View& holder, View&) {
             holder.setClipsToBounds(true);
             holder.setFrame({0, 0, 100, 90});
         },
         false},
        {"holder clips its corners",
         [](View& holder, View&) {
             holder.setClipsToBounds(true);
             holder.setCornerRadius(4);
         },
         false},
        {"a level deeper",
         [](View& holder, View&) {
             const ViewPtr cover = holder.subviews().front();
             cover->removeFromSuperview();
             holder.add<View>(holder.bounds())->addSubview(cover);
         },
         true},
    };
    for (const auto& [name, change, isCovered] : rows) {
        Window window({100, 100});
        const auto probe = window.add<Probe>(window.bounds());
        const auto holder = window.add<View>(window.bounds());
        const auto cover = holder->add<View>(window.bounds());
        cover->setBackgroundColor(kRed);
        change(*holder, *cover);
        Canvas canvas(window.size());
        window.paint(canvas, window.bounds());
        EXPECT_EQ(probe->draws, isCovered ? 0 : 1) << name;
        if (isCovered) {
            const Bitmap pixels = canvas.bitmap();
            EXPECT_EQ(pixels.colorAt(0, 0), kRed) << name;
            EXPECT_EQ(pixels.colorAt(99, 99), kRed) << name;
        }
    }
}

/// Notes the fingers that it is given.
struct Pad : View {
    void touchesBegan(const TouchEvent& event) override { fingers = event.allTouches.size(); }
    void touchesMoved(const TouchEvent& event) override {
        spread = (event.allTouches.front().location - event.allTouches.back().location).length();
    }
    void touchesEnded(const TouchEvent& event) override { taps.push_back(event.first().tapCount); }

    size_t fingers = 0;
    float spread = 0;
    std::vector<int> taps;
};

TEST_F(Views, TapsAreCountedAndTheWheelPinchesAViewThatTakesTwoFingers) {
    const auto pad = ui.show(std::make_shared<Pad>());
    pad->setName("pad");
    ui.tapAt({50, 50}, 2);
    ui.tapAt({50, 50});
    ui.drag("pad", {40, 0});
    EXPECT_THAT(pad->taps, ElementsAre(1, 2, 1, 0));

    ui.pinch("pad", 2);
    EXPECT_EQ(pad->fingers, 1);

    pad->setMultipleTouchEnabled(true);
    pad->taps.clear();
    ui.wheel("pad", -120);
    EXPECT_EQ(pad->fingers, 2);
    EXPECT_FLOAT_EQ(pad->spread, 200);
    EXPECT_THAT(pad->taps, ElementsAre(0));
}

/// A screen with one of everything that could call it after its end.
struct Busy : ViewController {
    static constexpr int kEvent = 70000;

    explicit Busy(std::vector<std::string>& log) : events(log) {}
    ~Busy() override {
        request();
        KTCore::EventManager::broadcastEvent(kEvent);
        events.emplace_back("destroyed");
    }
    void viewDidLoad() override {
        const auto field = view()->add<TextField>(Rect(0, 100, 100, 40));
        field->onEndEditing = [this] { events.emplace_back("end editing"); };
        field->becomeFirstResponder();
        request = guard([this] { events.emplace_back("answer"); });
        timer.repeat(5, [this] { events.emplace_back("tick"); });
        after(5, [this] { events.emplace_back("later"); });
        animate(
            5, [] {}, [this] { events.emplace_back("animated"); });
        subscribe({kEvent});
    }
    void onEvent(int, long, long) override { events.emplace_back("event"); }

    std::vector<std::string>& events;
    std::function<void()> request;
    Timer timer{this};
};

TEST_F(Lifetime, NothingCallsOrHoldsAScreenThatHasGone) {
    auto screen = std::make_shared<Busy>(events);
    const ViewPtr view = ui.show(screen->view());
    KTCore::EventManager::broadcastEvent(Busy::kEvent);
    Alert::present("Sure?", "", {"No", "Yes"}, screen.get(), note("answered"));
    ui.settle();
    screen.reset();
    ui.tap("Yes");
    advance(10000);

    EXPECT_THAT(events, ElementsAre("event", "destroyed"));
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(View::firstResponder(), nullptr);
    EXPECT_FALSE(ui.has("Sure?"));
}

TEST_F(Lifetime, AScreenThatDropsItselfCarriesOnToTheEndOfThePass) {
    auto screen = std::make_shared<Busy>(events);
    const auto button = ui.show(screen->view())->add<Button>(Rect(0, 0, 100, 44));
    button->onAction([&, self = screen.get()] {
        screen.reset();
        self->view()->removeAllSubviews();
        self->events.emplace_back("carried on");
    });
    ui.tap(button);
    EXPECT_THAT(events, ElementsAre("end editing", "carried on", "destroyed"));
}

TEST_F(Lifetime, CallsThroughAnEmptyOutletAreLost) {
    const auto root = ui.show(std::make_shared<View>());
    const auto child = root->add<View>();
    const Outlet<TextField> absent;
    absent->setText("lost");
    absent->addSubview(child);
    root->addSubview(absent);

    EXPECT_FALSE(absent->becomeFirstResponder());
    EXPECT_EQ(absent->text(), "");
    EXPECT_EQ(absent->frame(), Rect());
    EXPECT_THAT(root->subviews(), ElementsAre(child));
}

TEST_F(Animations, ValuesChangeAtOnceAndThePictureFollows) {
    const auto box = ui.show(std::make_shared<View>(Rect(0, 0, 20, 20)));
    box->setBackgroundColor(kRed);
    Animation::begin({1, 0.5, Curve::Linear}, noteNumber("outer"));
    box->setX(100);
    Animation::run(
        {0.1}, [&] { box->setHeight(40); }, noteNumber("inner"));
    Animation::commit();
    EXPECT_EQ(box->frame(), Rect(100, 0, 20, 40));

    advance(1000);
    EXPECT_EQ(box->shownPose().frame, Rect(50, 0, 20, 40));
    EXPECT_EQ(ui.pixel({60, 30}), kRed);
    EXPECT_NE(ui.pixel({110, 30}), kRed);
    advance(5000);
    EXPECT_THAT(events, ElementsAre("inner 1", "outer 1"));
}

TEST_F(Animations, CompletionComesOnceWhateverBecomesOfTheView) {
    const std::vector<std::pair<std::function<void(ViewPtr&)>, std::string>> rows{
        {[](ViewPtr& view) { view->setX(0); }, "done 0"},
        {[](ViewPtr& view) { view->animate(3, [&] { view->setX(0); }); }, "done 0"},
        {[](ViewPtr& view) { view->removeAnimations(); }, "done 0"},
        {[](ViewPtr& view) { view->setAlpha(0.5); }, "done 1"},
        {[](ViewPtr& view) { std::exchange(view, nullptr)->removeFromSuperview(); }, "done 1"}};
    for (const auto& [interrupt, expected] : rows) {
        ViewPtr view = ui.show(std::make_shared<View>(Rect(0, 0, 20, 20)));
        Animation::run(
            {1}, [&] { view->setX(100); }, noteNumber("done"));
        advance(500);
        interrupt(view);
        EXPECT_THAT(events, IsEmpty());
        advance(5000);
        EXPECT_THAT(takeEvents(), ElementsAre(expected));
    }
}

TEST_F(Animations, ANewAnimationStartsFromThePictureAndTurnsTheShortWay) {
    constexpr float kTurn = 3;
    const auto arrow = ui.show(std::make_shared<View>(Rect(0, 0, 20, 20)));
    arrow->setTransform(Transform::rotation(kTurn));
    Animation::run({1, 0, Curve::Linear}, [&] {
        arrow->setTransform(Transform::rotation(-kTurn));
        arrow->setX(100);
    });
    advance(500);
    EXPECT_NEAR(arrow->shownPose().transform.a, -1, 0.001);
    Animation::run({1, 0, Curve::Linear}, [&] { arrow->setX(0); });
    advance(500);
    EXPECT_FLOAT_EQ(arrow->shownPose().frame.x, 25);
}

} // namespace
