#include "ProviderFixture.h"

#include "KTNav/providers/dds/DDSUtils.h"

namespace {

using namespace KTNav;
using DDSNotation = Testing::ProviderFixture;
using Shield = Street::Shield;

Street streetOf(const char* udm, int flags = 0) {
    Street street;
    DDSUtils::parseUDM(udm, street, flags);
    return street;
}

KTCore::String beautified(const char* name) {
    KTCore::String text = name;
    DDSUtils::beautifyString(text);
    return text;
}

TEST(DDSProjection, InvertsItselfAndAgreesWithTheZoomTable) {
    for (const double latitude : {-80.0, -33.9, 0.0, 45.0, 71.3}) {
        EXPECT_NEAR(DDSUtils::convertYToLat(DDSUtils::convertLatToY(latitude)), latitude, 1e-7);
    }
    for (const DDSUtils::TileExtent& tile : DDSUtils::ZoomInfo) {
        EXPECT_NEAR(DDSUtils::convertYToLat(2 * tile.widthDegrees), tile.northLatitude, 1e-7);
    }
}

TEST(DDSProjection, CountsColumnsEastwardsAndRowsSouthwards) {
    EXPECT_EQ(DDSUtils::convertXToTileX(-0.1, 10), -1);
    EXPECT_EQ(DDSUtils::convertXToTileX(0.1, 10), 0);
    EXPECT_EQ(DDSUtils::convertYToTileY(0.01, 10), 0);
    EXPECT_EQ(DDSUtils::convertYToTileY(-0.01, 10), 1);
    EXPECT_DOUBLE_EQ(DDSUtils::convertTileXToX(-2, 5), -22.5);
    EXPECT_DOUBLE_EQ(DDSUtils::convertTileYToY(0, 5), 22.5);
}

TEST_F(DDSNotation, GivesEachRouteItsShield) {
    const struct {
        const char* udm;
        const char* name;
        Shield shield;
        const char* number;
        bool business = false;
    } cases[] = {
        {"SANTA MONICA BLVD", "Santa Monica Blvd", Shield::None, ""},
        {":CN/RUE SAINT-DENIS:FRE//x", "Rue Saint-Denis", Shield::None, ""},
        {":RN/US-101/x/N", "US-101 N", Shield::USRoute, "101"},
        {":RN:NS/I-5/x/south/y", "I-5 S", Shield::Interstate, "5"},
        {":RN/I-15-BL", "I-15-BL", Shield::Interstate, "15", true},
        {":RN/US-1 ALT", "US-1 ALT", Shield::USRoute, "1"},
        {":RN/CA-1", "CA-1", Shield::StateRoute, "1"},
        {":RN/AL-21", "AL-21", Shield::StateRoute, "21"},
        {":RN/AR-7", "AR-7", Shield::StateRoute, "7"},
        {":RN/ON-401", "ON-401", Shield::Generic, "401"},
        {":RN/CR-12A", "CR-12A", Shield::CountyRoad, "12A"},
        {":RN/RTE-138", "RTE-138", Shield::Route, "138"},
        {":RN/RTE-138:FRE/CAN1/", "RTE-138", Shield::QuebecRoute, "138"},
        {":RN/AUT-20/CAN1/E", "AUT-20 E", Shield::QuebecAutoroute, "20"},
        {":RN/HWY-1", "HWY-1", Shield::Highway, "1"},
        {"TRANS CANADA HWY\\:RN/HWY-1", "HWY-1", Shield::TransCanada, "1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.udm);
        const Street street = streetOf(row.udm);
        ASSERT_TRUE(street.hasName());
        const Street::Name& name = street.getName(0);
        EXPECT_EQ(name.name, row.name);
        EXPECT_EQ(name.shield, row.shield);
        EXPECT_EQ(name.shieldText, row.number);
        EXPECT_EQ(name.isBusiness(), row.business);
    }
}

TEST_F(DDSNotation, ReadsOfASignOnlyWhatIsAskedFor) {
    const char* udm = ":EX/12B/x\\:TO/SAN JOSE(US-101 s)\\RAMP";

    const Street sign = streetOf(udm, DDSUtils::kIgnoreExits | DDSUtils::kAppendNames);
    EXPECT_STREQ(sign.getName(), "San Jose / US-101 S");
    EXPECT_EQ(sign.getType(), Street::Type::Ramp);
    EXPECT_STREQ(streetOf(udm, DDSUtils::kIgnoreExits).getName(), "US-101 S / San Jose");

    const Street road = streetOf(udm, DDSUtils::kIgnoreToward);
    EXPECT_EQ(road.getNameCount(), 1);
    EXPECT_STREQ(road.getExitNumber(), "12B");
    EXPECT_EQ(road.getType(), Street::Type::Exit);
}

TEST(DDSCodes, NameTheRoadClasses) {
    const std::pair<const char*, int> cases[] = {{"1", 0},  {"21", 1}, {"3", 2}, {"4", 6}, {"8", 3},
                                                 {"93", 4}, {"94", 5}, {"9", 5}, {"5", 7}, {"", 7}};
    for (const auto& [code, type] : cases) {
        EXPECT_EQ(static_cast<int>(DDSUtils::parseRoaduse(code)), type) << code;
    }
}

TEST(DDSPlaceNames, AreCapitalisedAroundRouteNumbers) {
    KTCore::String text = "SPRING VALLEY/I-15/ US-101/ /NORTH-EAST/";
    DDSUtils::beautifyString(text);
    EXPECT_EQ(text, "Spring Valley/I-15/ US-101/ /North-East/");
}

TEST(DDSPlaceNames, KeepRomanNumeralsInCapitals) {
    const std::pair<const char*, const char*> cases[] = {
        {"BOULEVARD CHARLES III", "Boulevard Charles III"},
        {"RUE PIE XI", "Rue Pie XI"},
        {"PLACE LOUIS-XIV, RUE JEAN XXIII", "Place Louis-XIV, Rue Jean XXIII"},
        // Words that only look like numerals, or numerals too long to tell from words, stay words.
        {"MIX MILL CIVIC VIÉ LIV DIX IVI", "Mix Mill Civic Vié Liv Dix Ivi"},
    };
    for (const auto& [asGiven, asShown] : cases) {
        EXPECT_EQ(beautified(asGiven), asShown);
        EXPECT_EQ(captializeString(asGiven), asShown);
    }
}

TEST(DDSPlaceNames, ThatAreWrittenInCapitalsAndSmallLettersStayAsTheyAre) {
    const std::pair<const char*, const char*> cases[] = {
        {"O'Donnell Street", "O'Donnell Street"},
        {"Fort McHenry", "Fort McHenry"},
        {"Boulevard du Larvotto", "Boulevard du Larvotto"},
        {"Rue de la Turbie/I-95", "Rue de la Turbie/I-95"},
        // Only what is all one case is capitalised.
        {"main street/BROADWAY", "Main Street/Broadway"},
    };
    for (const auto& [asGiven, asShown] : cases) {
        EXPECT_EQ(beautified(asGiven), asShown);
    }
    EXPECT_EQ(captializeString("Fort McHenry"), "Fort McHenry");
    EXPECT_EQ(captializeString("FORT MCHENRY"), "Fort Mchenry");
}

} // namespace
