#include "KTPlatform/Reachability.h"
#include "KTUI/Alert.h"
#include "app/core/Strings.h"
#include "app/screens/destination/DestinationWebPageViewController.h"
#include "app/screens/search/SelectOriginViewController.h"
#include "app/screens/search/SetupHomeViewController.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/tests/destination/DestinationFixture.h"

namespace Testing {
namespace {

using namespace testing;
using KTNav::GeoPoint;
using Screen = DestinationFullViewController;
using DestinationScreen = DestinationFixture;

TEST_F(DestinationScreen, NavigatesAndThenOffersTheNextPlaceAsAStop) {
    PrefsManager::set(PrefBooleanName::RouteManual, true);
    PrefsManager::set(PrefBooleanName::RoutePedestrian, true);
    open(destinationAt(SampleTown::kMuseum));
    const float mapHeight = active<Screen>()->mapView()->height();
    ui.tap("expandButton");
    EXPECT_FALSE(ui.has("Save"));
    EXPECT_GT(active<Screen>()->mapView()->height(), mapHeight);
    // A desktop window that is only made wider keeps the enlarged map; a turn gives it up.
    const KTUI::Size wider(ui.window().width() + 256, ui.window().height());
    ASSERT_TRUE(ui.window().resize(wider));
    ui.settle();
    EXPECT_FALSE(ui.has("Save"));
    ui.rotate();
    EXPECT_TRUE(ui.has("Save"));

    ui.tap("Navigate");
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    EXPECT_TRUE(guidance().isGuidancePedestrian());
    EXPECT_FALSE(guidance().isGuidanceManual());

    open(destinationAt(SampleTown::kPizzeria));
    ui.tap("Navigate");
    EXPECT_TRUE(ui.has("You Are Already Navigating"));
    EXPECT_STREQ(guidance().finalDestination()->getName(), SampleTown::kMuseum.name);

    // The question was about the pizzeria; a place from another program takes its screen, and the question with it.
    for (const char* link : {"quorvelgpsvelm://dest?lat=36.965&lon=-122.035&name=Pier",
                             "quorvelgpsvelm://search?search=coffee&lat=36.97&lon=-122.03"}) {
        ASSERT_TRUE(ui.has("You Are Already Navigating"));
        ui.application().openURL(link);
        ui.settle();
        EXPECT_FALSE(ui.front<KTUI::Alert>()) << link;
        EXPECT_STREQ(guidance().finalDestination()->getName(), SampleTown::kMuseum.name);
        open(destinationAt(SampleTown::kPizzeria));
        ui.tap("Navigate");
    }
}

TEST_F(DestinationScreen, EscapeGoesBackAsTheBackButtonWould) {
    open(destinationAt(SampleTown::kMuseum));
    ASSERT_TRUE(active<Screen>());
    ui.press(KTUI::Key::Escape);
    EXPECT_FALSE(active<Screen>());
    EXPECT_TRUE(ui.has("Recent"));
}

TEST_F(DestinationScreen, AScreenThatTheKeysBroughtShowsTheFocusOnItsMainControl) {
    open(destinationAt(SampleTown::kMuseum));
    const auto focusedName = [this]() -> std::string {
        const KTUI::Control* focused = ui.window().focusedControl();
        return focused ? focused->name() : "";
    };
    ui.tap("navigationChoicesButton");
    EXPECT_EQ(focusedName(), "") << "the screen that a touch opened";
    ui.press(KTUI::Key::Escape);
    ui.settle();
    ASSERT_TRUE(active<Screen>());
    EXPECT_THAT(focusedName(), EndsWith("TitleNextButton")) << "the destination that Escape brought back";

    for (int tab = 0; tab < 40 && focusedName() != "navigationChoicesButton"; ++tab) {
        ui.press(KTUI::Key::Tab);
    }
    ui.press(KTUI::Key::Return);
    ui.settle();
    ASSERT_FALSE(active<Screen>());
    EXPECT_THAT(focusedName(), EndsWith("TitleNextButton")) << "the trip that the keys opened";
    ui.press(KTUI::Key::Return);
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    ui.settle();
    EXPECT_EQ(focusedName(), "") << "the guidance that the keys started, where a Return would mute the voice";
}

TEST_F(DestinationScreen, CallsOnlyAfterAskingAndSharesByMail) {
    desktop.schemes.emplace_back("tel");
    const Destination::Ref cafe = destinationAt(SampleTown::kCafe);
    cafe->setName(kLongName);
    open(cafe);
    ui.tap(SampleTown::kCafe.phone);
    ui.tap("Cancel");
    EXPECT_THAT(desktop.openedURLs, IsEmpty());
    ui.tap(SampleTown::kCafe.phone);
    ui.tap("Call");
    EXPECT_THAT(desktop.openedURLs, ElementsAre("tel:(831)%20555-0101"));
    EXPECT_THAT(storedText(), HasSubstr("553 Main Street"));

    ui.tap("shareButton");
    screenshotBothWays("destination-share");
    ui.tap("Cancel");
    EXPECT_THAT(desktop.openedURLs, SizeIs(1));
    ui.tap("shareButton");
    ui.tap("Email");
    EXPECT_THAT(desktop.openedURLs.back(), AllOf(StartsWith("mailto:"), HasSubstr("553%20Main%20Street")));
    ui.tap("shareButton");
    ui.tap("Tweet");
    EXPECT_TRUE(ui.has("tweetText"));
}

TEST_F(DestinationScreen, LooksUpContactsPostalCodesCoordinatesAndLinks) {
    desktop.addressBookFolders = {writeFile("contacts/zoe.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Müller;Zoë\nTEL:555-0199\n"
                                                                "ADR:;;415 Cedar Street;Port Alder;CA;;\nEND:VCARD\n")
                                      .parent_path()};
    goTo("Contacts");
    ui.tap("Zoë Müller");
    ui.tap(ui.front<KTUI::TableView>()->cellAt(0));
    awaitDestination();
    EXPECT_EQ(ui.text("name"), "Zoë Müller");
    EXPECT_TRUE(ui.has("555-0199"));

    goTo("ZIP Code");
    ui.type("95091\n");
    awaitDestination();
    EXPECT_STREQ(shownDestination()->getAddress()->getCity(), SampleTown::kCityWithApostrophe);

    flow().openLatLonResult(SampleTown::kHouse.point.as<GeoPoint>());
    awaitDestination();
    EXPECT_EQ(ui.text("name"), "36.9709° N,122.0208° W");
    EXPECT_TRUE(store().queryRecentDestinations().isEmpty());

    flow().openDestinationWithGeoPointSearch(SampleTown::kHouse.point.as<GeoPoint>(), "Grandma", false);
    awaitDestination();
    EXPECT_THAT(storedText(), HasSubstr("Grandma"));
}

TEST_F(DestinationScreen, LeadsToThePickToolAndShowsWhatComesBack) {
    open(destinationAt(SampleTown::kCafe));
    const auto screen = active<Screen>();
    const auto map = screen->mapView();
    ui.tapAt(map->convertTo(KTUI::Point(100, 200), nullptr), 2);
    ASSERT_NE(active(), screen);
    flow().openDestination(destinationAt(SampleTown::kMuseum));
    ui.settle();
    EXPECT_EQ(active(), screen);
    EXPECT_EQ(ui.text("name"), SampleTown::kMuseum.name);
    EXPECT_LT(map->centerPoint().calcDistance(SampleTown::kMuseum.point.as<GeoPoint>()), 1);

    flow().openZibZibDestinationAddress(destinationAt(SampleTown::kHouse)->getAddress());
    ui.settle();
    EXPECT_EQ(ui.text("address1"), SampleTown::kHouse.streetLine);
    EXPECT_FALSE(shownDestination()->isManaged());
}

TEST_F(DestinationScreen, SaysWhyALookupFailedAndStillTakesAnotherDestination) {
    open(Screen::withCityNameSearch("Xanadu"));
    ui.waitFor("This city could not be found");
    EXPECT_EQ(ui.text("errorLabel"), getString("Search_ErrorNoResults"));
    EXPECT_FALSE(ui.has("Navigate"));
    screenshotBothWays("destination-failed");

    server.inject(Service::BingGeocode, Fault::httpError(500));
    open(Screen::withZipCodeSearch("95091"));
    ui.waitFor(getString("Error_BadServer"));

    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    open(Screen::withCurrentLocation());
    ui.waitFor(getString("Search_ErrorNoConnection"));
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::Broadband);

    server.inject(Service::BingGeocode, Fault::held());
    open(Screen::withZipCodeSearch("95091"));
    const auto waiting = active<Screen>();
    EXPECT_TRUE(ui.has("activitySpinner"));
    const Destination::Ref cafe = destinationAt(SampleTown::kCafe);
    flow().setSelectedDestination(cafe);
    server.clearFaults();
    settle();
    ui.settle();
    EXPECT_TRUE(ui.has(SampleTown::kCafe.name));
    EXPECT_TRUE(ui.has("Navigate"));

    push<Screen>(destinationAt(SampleTown::kHouse));
    flow().setSelectedDestination(destinationAt(SampleTown::kMuseum));
    EXPECT_STREQ(shownDestination()->getName(), SampleTown::kMuseum.name);
    EXPECT_EQ(waiting->destination(), cafe.get());
}

TEST_F(DestinationScreen, SetsHomeAndOriginForGoodAndGivesTheHomeUpAgain) {
    const Destination::Ref stored = store().findOrAddDestination(destinationAt(SampleTown::kHouse));
    goTo("Home");
    flow().openDestination(destinationAt(SampleTown::kHouse));
    ui.tap("Save as Home");
    EXPECT_TRUE(stored->isHome() && stored->isFavorite());
    EXPECT_THAT(storedText(), HasSubstr(stored->getId()));
    EXPECT_EQ(active()->title(), "Home");
    EXPECT_EQ(flow().getParentOf(*active()), leftPane());
    EXPECT_EQ(ui.text("name"), "My Home");
    screenshotBothWays("destination-home");

    const ScreenPtr asking = active();
    asking->setSpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN);
    flow().openOriginSelection();
    awaitDestination();
    flow().openAddressMenu();
    ui.settle();
    ui.tap("Back");
    ASSERT_TRUE(leftPane<SelectOriginViewController>());
    awaitDestination();
    EXPECT_FALSE(ui.has("Navigate"));
    EXPECT_EQ(active()->title(), "Current Location");
    // Another place, chosen to start from, is named for that.
    flow().openDestination(destinationAt(SampleTown::kCafe));
    awaitDestination();
    EXPECT_EQ(active()->title(), "Start Point");
    screenshotBothWays("destination-start-point");
    ui.tap("Start Here");
    EXPECT_EQ(active(), asking);

    restart();
    ASSERT_NE(store().getOrigin(), nullptr);
    EXPECT_THAT(store().getOrigin()->getAddressLine1().str(), HasSubstr("Main Street"));
    goTo("Home");
    EXPECT_EQ(ui.text("address1"), SampleTown::kHouse.streetLine);
    ui.tap("Edit");
    ui.tap("homeButton");
    ui.tap("Done");
    EXPECT_EQ(store().getHomeDestination(), nullptr);
    EXPECT_TRUE(active<SetupHomeViewController>());
}

TEST_F(DestinationScreen, ShowsAnArticleWithItsPictureAndNavigatesFromItsPage) {
    flow().openWikiSearch();
    ui.waitFor(SampleTown::kMuseum.name);
    ui.tap(SampleTown::kMuseum.name);
    open(Destination::Ref(flow().getSelectedDestination()));
    ui.waitUntilGone("imgActivitySpinner");
    EXPECT_TRUE(ui.find<KTUI::ImageView>("icon")->image());
    EXPECT_THAT(ui.find<KTUI::ImageView>("icon")->image().name(), IsEmpty());
    screenshotBothWays("destination-article");

    ui.tap("Read the Article");
    ASSERT_TRUE(active<DestinationWebPageViewController>());
    settle();
    screenshotBothWays("destination-page");
    EXPECT_THAT(desktop.openedURLs, IsEmpty());
    PrefsManager::set(PrefBooleanName::RouteManual, true);
    ui.tap("Navigate");
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    EXPECT_TRUE(guidance().isGuidanceManual());
}

} // namespace
} // namespace Testing
