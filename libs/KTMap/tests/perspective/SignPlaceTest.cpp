#include "PerspectiveFixture.h"

#include "KTCore/image/Image.h"
#include "KTMap/labels/LabelShapes.h"
#include "KTMap/labels/LabelTable.h"
#include "KTNav/route/Street.h"

#include <map>
#include <string>

namespace Testing {
namespace {

using namespace KTNav;
using KTCore::Bounds2f;
using KTCore::Vector2f;

TextureRef pictureOf(int width, int height) {
    const auto image =
        KTCore::adoptRef(KTCore::Image::create(KTCore::ColorWhite, width, height, KTCore::Image::R8G8B8A8));
    return KTCore::adoptRef(KTRender3D::Texture::create(nullptr, image.get()));
}

/// Pictures are made on the map's drawing context.
using SignPlace = PerspectiveFixture;

TEST_F(SignPlace, ASlidingSignKeepsOffTheRouteLineWhereItsRoomAllows) {
    // A map 400 wide whose car drives up the middle; beyond a bend the route runs up at x 100, 20 wide. A sign 158
    // wide hangs above a cross street at y 300, to the left of the car's street.
    constexpr float kBorder = 4;
    LabelOptions options;
    options.m_signBorder = static_cast<int>(kBorder);
    options.m_signAnchor = pictureOf(12, 24);
    Label label;
    label.pictures.text = pictureOf(150, 16);
    label.refViewPoint = {200, 300};
    const Bounds2f view({0, 0}, {400, 600});
    const LabelShapes::ScreenLine up{{{100, 600}, {100, 0}, 10}};
    const LabelShapes::ScreenLine across{{{0, 320}, {400, 320}, 10}};
    const LabelShapes::ScreenLine none;
    const auto placed = [&](float anchorX, const LabelShapes::ScreenLine& line) {
        const auto rects = LabelShapes::calcLabelRect(label, {anchorX, 300}, options, view, line);
        EXPECT_TRUE(rects);
        return rects ? rects->signRect : Bounds2f();
    };
    const auto covers = [&up](const Bounds2f& sign) {
        return sign.max.x > up[0].start.x - up[0].halfWidth && sign.min.x < up[0].start.x + up[0].halfWidth;
    };

    // Leaning away from the car's street, it would cover the route; it slides right along its anchor instead.
    const Bounds2f leaning = placed(130, none);
    ASSERT_TRUE(covers(leaning));
    const Bounds2f clear = placed(130, up);
    EXPECT_FALSE(covers(clear));
    EXPECT_NEAR(clear.min.x, 110, 0.5F) << "slid no further than it needs";
    EXPECT_FLOAT_EQ(clear.width(), leaning.width());
    EXPECT_GE(130 - clear.min.x, 3 * kBorder) << "still over its anchor";
    EXPECT_FLOAT_EQ(clear.max.y, 300);

    // With its anchor nearly on the route, no place over the anchor is clear: it stays as it leans, still shown.
    EXPECT_EQ(placed(112, up), placed(112, none));
    // A line that passes below the sign's rows, or none, leaves it where it leans.
    EXPECT_EQ(placed(130, across), leaning);
    EXPECT_EQ(placed(60, up), placed(60, none)) << "already clear on the far side of the route";
}

/// A flat frame 400 × 600 whose ground points are their own pixels: latitude is y and longitude x.
class FlatSurface : public LabelSurface {
public:
    FlatSurface() { m_camera.setViewport({.size = {400, 600}, .projectionSize = {400, 600}, .isPerspective = false}); }

    const MapCamera& camera() const override { return m_camera; }
    Vector2f worldToView(const GeoPoint& point) const override {
        return {static_cast<float>(point.getLongitude()), static_cast<float>(point.getLatitude())};
    }
    bool showsGround(const GeoPoint& /*point*/) const override { return true; }
    bool hasRoomForQuads(int /*count*/) const override { return true; }
    float hazeHeight() const override { return 0; }
    void drawSprite(KTRender3D::Texture* /*texture*/, const Vector2f& /*corner*/, const Vector2f& /*size*/,
                    const Bounds2f& /*textureBox*/) override {}

private:
    MapCamera m_camera{false};
};

/// A label table on that frame whose every name is a sign 140 × 16.
class SignTable : public SignPlace {
protected:
    SignTable() {
        options.m_signAnchor = pictureOf(12, 24);
        table.setPictureSource([](const Street::Name& /*name*/) {
            return std::optional<LabelPictures>(LabelPictures{.text = pictureOf(140, 16), .shield = {}});
        });
    }

    LabelOptions options;
    FlatSurface surface;
    LabelTable table{surface};
};

TEST_F(SignTable, TheSignOfTheNextTurnsStreetIsDrawnOverANearerOneThatWouldShareItsRoom) {
    // Two cross streets ahead lie closer on the screen than a sign is tall: 9th Avenue's sign at y 334 and 10th
    // Avenue's at y 320 would overlap. Of two such signs the nearer, lower one wins, unless the other names the street
    // that the next turn takes.
    const std::map<std::string, GeoPoint> anchors{{"9th Avenue", {334, 200}}, {"10th Avenue", {320, 190}}};

    struct Case {
        std::vector<const char*> turnStreet;
        const char* drawn;
    };
    // A street may go by several names, such as a route's and its own: any of them is the turn's.
    for (const Case& test :
         {Case{{}, "9th Avenue"}, Case{{"10th Avenue"}, "10th Avenue"}, Case{{"10TH AVENUE"}, "10th Avenue"},
          Case{{"Laurel Street"}, "9th Avenue"}, Case{{"Route 9", "10th Avenue"}, "10th Avenue"}}) {
        SCOPED_TRACE(test.turnStreet.empty() ? "no turn" : test.turnStreet.back());
        table.clear();
        // Placed in one frame, the signs are drawn, and drawn again where they stand in the next.
        for (int frame = 0; frame < 2; ++frame) {
            Street turn;
            for (const char* text : test.turnStreet) {
                turn.addName(text);
            }
            table.setTurnStreet(turn);
            table.updateLabels(options);
            for (const auto& [text, anchor] : anchors) {
                Street::Name name;
                name.name = text.c_str();
                Label* label = table.findLabel(name);
                label = label ? label : table.addLabel(name);
                ASSERT_TRUE(label);
                if (label->state != Label::State::Visible) {
                    table.repositionLabel(*label, anchor);
                }
            }
            table.drawLabels();
            table.clearExclusions();

            std::vector<std::string> drawn;
            for (const Label& label : table.labels()) {
                if (label.wasDrawn) {
                    drawn.emplace_back(label.name.name.c_str());
                }
            }
            EXPECT_EQ(drawn, std::vector<std::string>{test.drawn}) << "frame " << frame;
        }
    }
}

TEST_F(SignTable, TheSignOfTheNextTurnsStreetMayComeUpToTheArrowAndTheMapsSideButNotOverThem) {
    // Beside the turn's arrow there is often no more room than the sign itself: the margin that other signs keep from
    // the arrow's box would leave the turn's street unsigned.
    Street::Name name;
    name.name = "10th Avenue";
    Street turn;
    turn.addName("10th Avenue");
    const auto placedSign = [&](bool isTurn, std::optional<Bounds2f> arrow,
                                GeoPoint anchor = {320, 150}) -> std::optional<Bounds2f> {
        table.clear();
        if (isTurn) {
            table.setTurnStreet(turn);
        }
        if (arrow) {
            table.addExclusion(*arrow, EXCLUDE_SIGNS | EXCLUDE_SHIELDS);
        }
        table.updateLabels(options);
        Label* label = table.addLabel(name);
        table.repositionLabel(*label, anchor);
        table.drawLabels();
        table.clearExclusions();
        return label->wasDrawn ? std::optional(label->signRect) : std::nullopt;
    };
    const std::optional<Bounds2f> sign = placedSign(true, std::nullopt);
    ASSERT_TRUE(sign);
    ASSERT_EQ(placedSign(false, std::nullopt), sign) << "the same place as any sign's, where nothing is near";

    // An arrow's box two pixels beside the sign, in its rows.
    const Bounds2f beside({sign->max.x + 2, sign->min.y}, {sign->max.x + 40, sign->max.y});
    EXPECT_EQ(placedSign(true, beside), sign);
    EXPECT_FALSE(placedSign(false, beside)) << "another street's sign keeps its distance";
    // Nor does the turn's sign cover the arrow.
    const Bounds2f under({sign->max.x - 1, sign->min.y}, {sign->max.x + 40, sign->max.y});
    EXPECT_FALSE(placedSign(true, under));

    // So too at the viewport's side: over an anchor 4 from the left, a sign fits only where it slides without the
    // margin.
    const GeoPoint nearTheSide(320, 4);
    const std::optional<Bounds2f> atTheSide = placedSign(true, std::nullopt, nearTheSide);
    ASSERT_TRUE(atTheSide);
    EXPECT_GE(atTheSide->min.x, 0);
    EXPECT_FALSE(placedSign(false, std::nullopt, nearTheSide)) << "another street's sign keeps its distance";
}

} // namespace
} // namespace Testing
