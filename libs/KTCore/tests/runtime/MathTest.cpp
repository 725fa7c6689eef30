#include "KTCore/math/Math.h"
#include "KTCore/math/Bounds.h"
#include "KTCore/math/Color.h"
#include "KTCore/math/Matrix.h"

#include <gmock/gmock.h>

#include <climits>
#include <set>

namespace {

using namespace KTCore;

TEST(Fixed, TruncatesOnTheWayInAndFloorsOnTheWayOut) {
    EXPECT_EQ(KTX_FTOS(0.1f), 6553);
    EXPECT_EQ(KTX_FTOS(-0.1f), -6553);
    EXPECT_EQ(KTX_XTOI(KTX_FTOX(-1.5f)), -2);
    EXPECT_EQ((KTX_FTOX(1.5f) * KTX_FTOX(2.25f)).raw, 0x36000);
    EXPECT_EQ((KTXC_ONE / KTXC_THREE).raw, 0x5555);
    EXPECT_EQ((-KTXC_ONE / KTXC_THREE).raw, -21846);
    EXPECT_EQ(KTXC_2_3.raw, 0xAAAA);
}

TEST(Fixed, StaysDefinedAtTheEndsOfItsRange) {
    EXPECT_EQ(KTX_XTOI(KTXC_MAXINT + KTXC_ONE), -32768);
    EXPECT_EQ(KTX_FTOS(1e30f), INT_MAX);
    EXPECT_EQ(KTX_FTOS(NAN), 0);
    EXPECT_EQ(KTX_STOX(INT_MIN) / KTX_STOX(-1), KTXC_ZERO);
    EXPECT_STREQ(KTX_STOX(INT_MIN).ToString(), "-32768");
}

TEST(Fixed, PrintsItsDecimals) {
    const std::tuple<float, int, const char*> cases[] = {
        {1.05f, 2, "1.05"}, {-0.5f, 1, "-0.5"}, {3, -1, "3"}, {1.0625f, -1, "1.06250"}, {1.5f, 6, "1.50000"}};
    for (const auto& [value, decimals, text] : cases) {
        EXPECT_STREQ(KTX_FTOX(value).ToString(decimals), text);
    }
}

TEST(Math, WrapsAnglesAndRoundsUpToPowersOfTwo) {
    EXPECT_NEAR(Math::Float::angleNormalize180(190), -170, 0.01);
    EXPECT_NEAR(Math::Float::angleNormalize360(-10), 350, 0.01);
    EXPECT_NEAR(Math::Float::angleDelta(5, 355), 10, 0.01);
    EXPECT_EQ(Math::Double::normalize(190, 180, -180), -170);
    EXPECT_EQ(Math::Double::normalize(180, 180, -180), -180);
    for (const auto& [value, power] : {std::pair{0u, 0u}, {1, 1}, {16, 16}, {17, 32}, {UINT_MAX, 0}}) {
        EXPECT_EQ(Math::Integer::nextpow2(value), power);
    }
}

TEST(Math, RandomNumbersIncludeBothEnds) {
    std::set<int> seen;
    for (int draw = 0; draw < 500; ++draw) {
        seen.insert(Math::Integer::random(-1, 1));
    }
    EXPECT_THAT(seen, testing::ElementsAre(-1, 0, 1));
}

TEST(Geometry, AMatrixTransformsInTheOrderOfTheCalls) {
    Matrix4f matrix;
    matrix.scale(2);
    matrix.rotate(0, 0, 1, Math::Float::deg2rad(90));
    matrix.translate(10, 20, 0);
    const Vector2f point = matrix * Vector2f(1, 0);
    EXPECT_NEAR(point.x, 10, 1e-5);
    EXPECT_NEAR(point.y, 22, 1e-5);

    Matrix3f aboutX;
    aboutX.rotate({1, 0, 0}, Math::Float::deg2rad(90));
    EXPECT_NEAR((aboutX * Vector3f(0, 1, 0)).z, 1, 1e-5);
}

TEST(Geometry, VectorsNormaliseAndBoundsIncludeTheirEdges) {
    Vector2f vector(3, 4);
    EXPECT_EQ(vector.normalize(), 5);
    EXPECT_FLOAT_EQ(vector.y, 0.8f);
    EXPECT_TRUE(Vector2f().normalized().isZero());
    EXPECT_EQ(Vector2i(300000, 400000).length(), 500000);

    const Bounds2i box(5, 3);
    EXPECT_EQ(box, Bounds2i({-2, -1}, {2, 1}));
    EXPECT_TRUE(box.contains(Vector2i(2, 1)));
    EXPECT_TRUE(box.intersects({{2, 1}, {9, 9}}));
    EXPECT_FALSE(box.intersects({{3, 0}, {9, 9}}));
    EXPECT_EQ(Bounds2i({-3, 0}, {0, 3}).center(), Vector2i(-2, 1));
}

TEST(Color, PacksRedHighestAndTruncates) {
    EXPECT_EQ(Color(255, 128, 0), ColorOrange);
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 1.0f).getRaw(), 0xFF7F00FF);
    EXPECT_EQ(ColorRed.modulateAlpha(KTXC_ONE_HALF).getRaw(), 0xFF00007F);
    EXPECT_EQ(Color::blend(ColorBlack, ColorWhite), Color(254, 254, 254));
}

} // namespace
