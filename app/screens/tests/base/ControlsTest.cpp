#include "app/screens/base/ImageCell.h"
#include "app/screens/base/MaskedBitmapButton.h"
#include "app/screens/base/ScrollingLabel.h"
#include "app/screens/base/TransparentContainerView.h"
#include "app/screens/map/ImageRotationView.h"
#include "tests/support/ui/UIDriver.h"

using namespace KTUI;

namespace {

using Controls = Testing::UIFixture;

Image disc(float size) {
    Canvas canvas({size, size});
    canvas.fillEllipse({0, 0, size, size}, Color::white());
    return canvas.image();
}

TEST_F(Controls, AnImageRowCentresItsPicture) {
    const auto cell = ui.show(std::make_shared<ImageCell>());
    cell->setImage(disc(100));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->subviews().back()->frame(), Rect(110, 0, 100, 100));
}

TEST_F(Controls, AMaskedButtonTakesTouchesOnlyOnItsPicture) {
    const auto button = std::make_shared<MaskedBitmapButton>(Rect(0, 0, 60, 60));
    button->awakeFromLayout();
    EXPECT_FALSE(button->pointInside({20, 20}));

    button->setImage(disc(40), Highlighted);
    button->awakeFromLayout();
    EXPECT_TRUE(button->pointInside({20, 20}));
    EXPECT_FALSE(button->pointInside({1, 1}));
    EXPECT_FALSE(button->pointInside({50, 20}));
}

TEST_F(Controls, ATransparentContainerGivesTouchesToItsChildrenOrLetsThemThrough) {
    const auto container = ui.show(std::make_shared<TransparentContainerView>(Rect(0, 0, 100, 100)));
    const auto child = container->add<View>(Rect(50, 50, 40, 40));
    child->add<View>(child->bounds());
    EXPECT_EQ(container->hitTest({60, 60}), child.get());
    EXPECT_EQ(container->hitTest({10, 10}), nullptr);
    container->setHidden(true);
    EXPECT_EQ(container->hitTest({60, 60}), nullptr);
}

TEST_F(Controls, ALongTextPassesByAfterAPauseAndAtOnceWhenTouched) {
    const auto label = ui.show(std::make_shared<ScrollingLabel>(Rect(0, 0, 100, 24)));
    const auto shownX = [&] { return label->subviews().front()->shownPose().frame.x; };
    const auto after = [&](int durationMs) {
        label->layoutIfNeeded();
        advance(durationMs);
        return shownX();
    };

    label->setText("Avenida de las Pulgas y Cañada Road");
    EXPECT_EQ(after(2000), 0);
    label->setText(label->text());
    EXPECT_NEAR(after(1000), -30, 1);

    label->touchesBegan({});
    EXPECT_NEAR(after(2000), -60, 1);

    label->setText("Elm");
    EXPECT_EQ(after(3000), 0);
    EXPECT_TRUE(label->subviews().back()->isHidden());
}

TEST_F(Controls, ARotatingPictureFinishesItsTurnAndThenTakesTheLatestAngle) {
    const auto compass = ui.show(std::make_shared<ImageRotationView>(Rect(0, 0, 40, 40), disc(40)));
    for (const double radians : {0.5, 1.0, 1.5}) {
        compass->setRotationRad(radians);
    }
    advance(1900);
    EXPECT_EQ(compass->transform(), Transform::rotation(0.5F));
    advance(200);
    EXPECT_EQ(compass->transform(), Transform::rotation(1.5F));

    advance(2100);
    compass->setRotationRad(1.5);
    compass->setRotationRad(0);
    advance(2100);
    EXPECT_TRUE(compass->transform().isIdentity());
}

} // namespace
