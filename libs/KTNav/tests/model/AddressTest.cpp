#include <gmock/gmock.h>

#include "KTCore/stream/MemoryStream.h"
#include "KTNav/address/AddressManager.h"
#include "tests/support/nav/NavFixture.h"

namespace {

using namespace KTNav;

class AddressTexts : public Testing::NavFixture {
protected:
    AddressTexts() { AddressManager::initialize(config); }
    ~AddressTexts() override { AddressManager::shutdown(); }
};

TEST_F(AddressTexts, AStateGetsItsOtherHalfFromTheTable) {
    const char* const cases[][3] = {
        {"ca", "California", "ca"},
        {"Ontario", "Ontario", "ON"},
        {"ZZ", "ZZ", ""},
        {"Bavaria", "Bavaria", ""},
        {"", "", ""},
    };
    for (const auto& [given, name, abbreviation] : cases) {
        Address address;
        address.setState("Texas");
        address.setState(given);
        EXPECT_STREQ(address.getState(), name);
        EXPECT_STREQ(address.getStateAbbreviation(), abbreviation);
    }
}

TEST_F(AddressTexts, ShowWhateverPartsThereAre) {
    const struct {
        const char *name, *street, *city, *state, *postalCode, *country;
        const char *line1, *line2, *shortText, *longText;
    } cases[] = {
        {" Cafe\t", "1 Elm St", "Aptos", "CA", "95003", "US", "1 Elm St", "Aptos, CA 95003", "Cafe",
         "Cafe @ 1 Elm St, Aptos, CA 95003 (36.5, -122.25)"},
        {"", "1 Elm St", "", "", "", "", "1 Elm St", "", "1 Elm St", "1 Elm St (36.5, -122.25)"},
        {"", "", "", "CA", "95003", "US", "California 95003", "", "California", "California 95003 (36.5, -122.25)"},
        {"", "", "Ulm", "Bavaria", "", "", "Ulm, Bavaria", "", "Ulm, Bavaria", "Ulm, Bavaria (36.5, -122.25)"},
        {"", "", "", "", "", "US", "US", "", "US", "US (36.5, -122.25)"},
        {"", "", "", "", "", "", "", "", "", "36.5, -122.25"},
    };
    for (const auto& row : cases) {
        Address address(GeoPoint(36.5, -122.25));
        address.setName(row.name);
        address.setStreet(row.street);
        address.setCity(row.city);
        address.setState(row.state);
        address.setPostalCode(row.postalCode);
        address.setCountry(row.country);
        EXPECT_EQ(address.toStringLine1(), row.line1);
        EXPECT_EQ(address.toStringLine2(), row.line2);
        EXPECT_EQ(address.toShortString(true), row.shortText);
        EXPECT_EQ(address.toLongString(true, true), row.longText);
    }
}

TEST_F(AddressTexts, AreStoredWithoutNoteOrPictureAndTruncatedCoordinates) {
    Address stored(GeoPoint(36.9733339, -122.0258389));
    stored.setName("Cafe");
    stored.setState("CA");
    stored.setWebsite("example.org");
    stored.setNote("ring twice");
    stored.setImgURL("cafe.png");
    KTCore::MemoryStream stream;
    ASSERT_EQ(stored.serializeTo(&stream), 0);

    Address read;
    read.setNote("kept");
    stream.seekBegin(0);
    ASSERT_EQ(read.serializeFrom(&stream), 0);
    EXPECT_EQ(read.toLongString(true, false), "Cafe @ California");
    EXPECT_STREQ(read.getStateAbbreviation(), "CA");
    EXPECT_STREQ(read.getWebsite(), "example.org");
    EXPECT_STREQ(read.getNote(), "kept");
    EXPECT_STREQ(read.getImgURL(), "");
    EXPECT_DOUBLE_EQ(read.getLatitude(), 36.97333);
    EXPECT_DOUBLE_EQ(read.getLongitude(), -122.02583);
}

TEST_F(AddressTexts, ARecordThatCannotBeWrittenOrReadWholeIsAFailure) {
    Address stored(GeoPoint(36.5, -122.25));
    stored.setStreet("1 Elm St");
    KTCore::MemoryStream whole;
    ASSERT_EQ(stored.serializeTo(&whole), 0);
    for (int length = 0; length < whole.getSize(); ++length) {
        KTCore::MemoryStream cut(std::string_view(whole.view()).substr(0, length));
        Address read;
        EXPECT_NE(read.serializeFrom(&cut), 0) << length << " bytes";
    }

    KTCore::MemoryStream tooSmall(whole.getSize() - 1, 0);
    EXPECT_NE(stored.serializeTo(&tooSmall), 0);
}

} // namespace
