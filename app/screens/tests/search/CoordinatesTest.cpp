#include "app/screens/search/LatLonSearchViewController.h"
#include "app/screens/tests/search/SearchFixture.h"

namespace Testing {
namespace {

using testing::ElementsAre;

TEST(CoordinateDigits, RoundsDecimalDegreesAndCutsTheRest) {
    using CoordinateNotation::toDigits;
    EXPECT_THAT(toDigits(Notation::Degrees, 37.05), ElementsAre("37", "05"));
    EXPECT_THAT(toDigits(Notation::Degrees, 37.99999998), ElementsAre("38", "0"));
    EXPECT_THAT(toDigits(Notation::DegreesMinutes, 37.5), ElementsAre("37", "30", "0"));
    EXPECT_THAT(toDigits(Notation::DegreesMinutes, 36.970861), ElementsAre("36", "58", "2516"));
    EXPECT_THAT(toDigits(Notation::DegreesMinutesSeconds, 122.020767), ElementsAre("122", "1", "14"));
}

class Coordinates : public SearchFixture {
protected:
    void SetUp() override {
        start();
        push(std::make_shared<LatLonSearchViewController>());
    }

    static void expectOpened(double latitude, double longitude) {
        ASSERT_EQ(searchFlow().points.size(), 1u);
        EXPECT_NEAR(searchFlow().points[0].getLatitude(), latitude, 1e-6);
        EXPECT_NEAR(searchFlow().points[0].getLongitude(), longitude, 1e-6);
        searchFlow().points.clear();
    }
};

TEST_F(Coordinates, AreTypedInEachNotationAndConvertedBetweenThem) {
    ui.type("37.05\n122.25\n");
    expectOpened(37.05, -122.25);

    ui.tap("DMSButton");
    EXPECT_EQ(ui.text("DMSLonMinutesText"), "15");
    ui.tap("southButton");
    ui.tap("eastButton");
    ui.fill("DMSLatMinutesText", "30");
    ui.fill("DMSLatSecondsText", "36");
    ui.tap("submitAction");
    expectOpened(-37.51, 122.25);

    ui.tap("DMButton");
    EXPECT_TRUE(ui.find<KTUI::Button>("southButton")->isSelected());
    ui.fill("DMLatMinutesIntegerText", "7");
    ui.fill("DMLatMinutesFractionText", "5");
    ui.tap("submitAction");
    expectOpened(-37.125, 122.25);
}

TEST_F(Coordinates, RefuseWhatAFieldCannotHold) {
    struct Case {
        const char* mode;
        const char* field;
        const char* typed;
        const char* kept;
    };
    for (const Case& each :
         {Case{"DButton", "DLatDegreesIntegerText", "-9x1", "9"},
          Case{"DButton", "DLonDegreesIntegerText", "1810", "180"}, Case{"DButton", "DLonDegreesFractionText", "5", ""},
          Case{"DButton", "DLatDegreesFractionText", "01.234567", "0123456"},
          Case{"DMButton", "DMLatMinutesFractionText", "123456", "1234"},
          Case{"DMSButton", "DMSLatSecondsText", "610", "60"}}) {
        if (!ui.has(each.field)) {
            ui.tap(each.mode);
        }
        ui.fill(each.field, each.typed);
        EXPECT_EQ(ui.text(each.field), each.kept) << each.field;
    }
}

TEST_F(Coordinates, APointBeyondThePoleIsNotOpened) {
    ui.type("\n5\n\n\n");
    EXPECT_EQ(focusedField(), "DLatDegreesIntegerText");
    ui.type("90");
    ui.fill("DLonDegreesIntegerText", "10\n\n");
    EXPECT_TRUE(ui.shows("A latitude cannot exceed 90°"));
    EXPECT_THAT(searchFlow().points, testing::IsEmpty());
    ui.tap("OK");

    ui.tap("DLatDegreesIntegerText");
    ui.type("\n");
    ui.tap("submitAction");
    expectOpened(90, -10);
}

TEST_F(Coordinates, FitBothEditions) {
    for (const std::string mode : {"D", "DM", "DMS"}) {
        lookAt("search-coordinates-" + mode, [&] {
            push(std::make_shared<LatLonSearchViewController>());
            ui.type("36.970861\n122.888888");
            ui.tap(mode + "Button");
        });
    }
}

} // namespace
} // namespace Testing
