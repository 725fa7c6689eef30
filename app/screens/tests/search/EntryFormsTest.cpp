#include "KTNav/address/AddressManager.h"
#include "app/screens/search/AddressViewController.h"
#include "app/screens/search/CityNameViewController.h"
#include "app/screens/search/IntersectionViewController.h"
#include "app/screens/search/ZipCodeViewController.h"
#include "app/screens/tests/search/SearchFixture.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"

namespace Testing {
namespace {

class EntryForms : public SearchFixture {
protected:
    using SearchFixture::SearchFixture;

    template <typename Screen>
    std::shared_ptr<Screen> open() {
        start();
        awaitCityDatabase();
        return push(std::make_shared<Screen>());
    }

    int rowCount() { return ui.find<KTUI::TableView>("tableView")->numberOfRows(); }
    void awaitRows() {
        ui.waitUntil([this] { return rowCount() > 0; });
    }
    void tapFirstRow() {
        awaitRows();
        ui.tap(ui.find<KTUI::TableView>("tableView")->cellAt(0));
    }
};

TEST_F(EntryForms, AnAddressIsCompletedFromItsPostalCode) {
    const auto form = open<AddressViewController>();
    form->nextAction();
    ui.waitFor("You must enter an address before continuing.");
    ui.tap("OK");
    EXPECT_FALSE(ui.has("streetClearButton"));

    ui.fill("streetText", "204 Tara Road");
    EXPECT_TRUE(ui.has("streetClearButton"));
    ui.fill("zipText", "9509");
    // The completions of "950" may still stand, O'Fallon among them, until those of "9509" come.
    ui.waitUntil([] { return !KTNav::AddressManager::isWaitingForResults({}); });
    ui.waitUntil([this] { return rowCount() == 1; });
    EXPECT_TRUE(ui.shows("O'Fallon, California 95091"));
    tapFirstRow();
    EXPECT_EQ(ui.text("stateText"), "CA");
    EXPECT_EQ(focusedField(), "zipText");
    ui.type("\n");
    EXPECT_EQ(lastCall(), "address 204 Tara Road|O'Fallon|CA|95091");
}

TEST_F(EntryForms, AStateNarrowsTheCitiesUntilItIsCleared) {
    open<AddressViewController>();
    ui.fill("stateText", "ca");
    ui.fill("cityText", "o'");
    awaitRows();
    EXPECT_TRUE(ui.shows("O'Fallon, California"));

    ui.fill("stateText", "nv");
    ui.fill("cityText", "port");
    ui.waitUntil([this] { return rowCount() == 0; });
    ui.tap("stateClearButton");
    awaitRows();
    EXPECT_TRUE(ui.shows("Port Alder, California"));

    ui.press(KTUI::Key::Backspace);
    ui.waitUntil([] { return !KTNav::AddressManager::isWaitingForResults({}); });
    ui.press(KTUI::Key::Backspace);
    EXPECT_EQ(rowCount(), 0);
}

/// Monaco, whose towns have no state.
class EntryFormsInMonaco : public EntryForms {
protected:
    EntryFormsInMonaco() : EntryForms(mapFile()) {}

    static std::filesystem::path mapFile() { return realMapFile("monaco"); }
};

TEST_F(EntryFormsInMonaco, ACityWithoutAStateIsOfferedByItsNameAlone) {
    if (mapFile().empty()) {
        GTEST_SKIP() << "VELM_TEST_DATA is not set";
    }
    start();
    ASSERT_TRUE(ui.waitUntil([] {
        KTNav::AddressResults cities;
        KTNav::AddressManager::queryCities("MON", "US", nullptr, 1, &cities);
        return !cities.isEmpty();
    }));
    push(std::make_shared<AddressViewController>());
    ui.fill("cityText", "mon");
    awaitRows();
    EXPECT_TRUE(ui.has("Monaco"));
    for (const std::string& text : ui.texts()) {
        EXPECT_FALSE(text.ends_with(",")) << text;
    }
}

TEST_F(EntryForms, AStoredDestinationIsOfferedUntilACityIsTyped) {
    open<AddressViewController>();
    DestinationManager::get()->findOrAddDestination(destinationAt(SampleTown::kAccentedCafe));
    ui.type("162");
    ui.tap("Café Marée");
    EXPECT_EQ(lastCall(), "open Café Marée");

    ui.fill("cityText", "xyz");
    EXPECT_FALSE(ui.has("Café Marée"));
}

TEST_F(EntryForms, AnIntersectionJoinsItsStreets) {
    const auto form = open<IntersectionViewController>();
    // Tab leads from field to field, past the clear button that a typed text brings.
    ui.type("Main Street");
    ui.press(KTUI::Key::Tab);
    ui.type("Broadway");
    ui.press(KTUI::Key::Tab);
    ui.type("port");
    tapFirstRow();

    form->actionSheetShown();
    EXPECT_EQ(focusedField(), "");
    form->actionSheetDismissed();
    EXPECT_EQ(focusedField(), "cityText");

    form->nextAction();
    EXPECT_THAT(lastCall(), testing::StartsWith("address Main Street & Broadway|Port Alder|CA|"));
}

TEST_F(EntryForms, TheFocusRingGoesAroundTheWholeBoxOfTheFieldAndItsClearButton) {
    open<AddressViewController>();
    const auto boxOf = [this](const std::string& field) { return ui.find<KTUI::View>(field)->superview(); };
    const auto isRinged = [](const KTUI::View* box) {
        return box->borderColor() == KTUI::Theme::kAccent && box->borderWidth() > 0;
    };
    ui.type("Main Street");
    ASSERT_EQ(focusedField(), "streetText");
    const KTUI::View* street = boxOf("streetText");
    EXPECT_TRUE(isRinged(street));
    EXPECT_LT(ui.find<KTUI::View>("streetText")->frame().right(), street->bounds().right());

    ui.press(KTUI::Key::Tab);
    EXPECT_FALSE(isRinged(street));
    EXPECT_TRUE(isRinged(boxOf("cityText")));
    ui.press(KTUI::Key::Escape);
    EXPECT_FALSE(isRinged(boxOf("cityText")));
}

TEST_F(EntryForms, ANewlyTypedCityForgetsTheStateOfTheRowChosenBefore) {
    open<CityNameViewController>();
    ui.type("o'f");
    tapFirstRow();
    EXPECT_EQ(ui.text("searchText"), "O'Fallon");
    EXPECT_THAT(lastCall(), testing::StartsWith("address |O'Fallon|CA|"));

    ui.fill("searchText", "Reno\n");
    EXPECT_EQ(lastCall(), "address |Reno||");
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(EntryForms, APostalCodeIsCompletedOrAskedFor) {
    const auto form = open<ZipCodeViewController>();
    form->nextAction();
    ui.waitFor("You must enter a zip code before continuing.");
    ui.tap("OK");

    ui.fill("searchText", "9508");
    awaitRows();
    EXPECT_EQ(rowCount(), 2);
    tapFirstRow();
    EXPECT_EQ(lastCall(), "postal code 95080");
}

TEST_F(EntryForms, TheEmptyListUnderAFormIsDarkAtNight) {
    const auto setNightMode = [this](NightModeSetting setting) {
        PrefsManager::set(PrefIntegerName::NightMode, setting);
        ui.settle();
    };
    const auto listOf = [](KTUI::ViewController& form) {
        return std::dynamic_pointer_cast<KTUI::TableView>(form.view()->find("tableView"));
    };
    const auto list = listOf(*open<AddressViewController>());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->numberOfRows(), 0);
    const KTUI::Color dayGround = list->backgroundColor();
    ASSERT_GT(dayGround.red, 0.8F);
    setNightMode(NIGHT_MODE_ON);
    EXPECT_EQ(list->backgroundColor(), KTUI::Theme::kBackground);
    ui.screenshot("search-address-night");

    // Those opened at night, with a form or with one field, are dark from the start, and all give back their ground
    // at dawn.
    const std::vector<std::shared_ptr<KTUI::TableView>> openedAtNight{
        listOf(*push(std::make_shared<IntersectionViewController>())),
        listOf(*push(std::make_shared<CityNameViewController>())),
        listOf(*push(std::make_shared<ZipCodeViewController>())),
    };
    for (const auto& later : openedAtNight) {
        EXPECT_EQ(later->backgroundColor(), KTUI::Theme::kBackground);
    }
    setNightMode(NIGHT_MODE_OFF);
    EXPECT_EQ(list->backgroundColor(), dayGround);
    for (const auto& later : openedAtNight) {
        EXPECT_EQ(later->backgroundColor(), dayGround);
    }
}

TEST_F(EntryForms, FitBothEditions) {
    KTNav::Address address;
    address.setStreet("12 Boulevard de la Côte-d'Émeraude");
    lookAt("search-address", [&] {
        awaitCityDatabase();
        push(std::make_shared<AddressViewController>(address));
        ui.fill("zipText", "950");
        awaitRows();
    });
    lookAt("search-intersection", [&] {
        push(std::make_shared<IntersectionViewController>());
        ui.type("Rue Saint-Étienne");
    });
    lookAt("search-city", [&] {
        push(std::make_shared<CityNameViewController>());
        ui.type("Por");
        awaitRows();
    });
}

} // namespace
} // namespace Testing
