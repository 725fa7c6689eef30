#include "KTCore/Errors.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTPlatform/Clock.h"
#include "app/services/social/FacebookLayer.h"
#include "app/services/social/Form.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/core/EventLog.h"
#include "tests/support/services/ServicesFixture.h"

#include <gmock/gmock.h>

using namespace Testing;
using namespace testing;
using namespace std::chrono_literals;
using KTCore::DateTime;
using KTNav::GeoPoint;

namespace {

using Event = EventLog::Entry;

const std::string kSessionFile = "Library/Caches/fb_session";
const GeoPoint kCentre = SampleTown::kCentre.as<GeoPoint>();

struct Listener : FacebookLayerDelegate {
    void receiveCheckins(const CheckinList& list) override { checkins = list; }
    void receivePlaces(const PlaceList& list) override { places = list; }
    void publishActionComplete(int result) override { results.push_back(result); }
    void receiveID(const std::string& userID, const std::string& thirdPartyID) override {
        ids = {userID, thirdPartyID};
    }

    std::optional<CheckinList> checkins;
    std::optional<PlaceList> places;
    std::vector<int> results;
    std::vector<std::string> ids;
};

class Social : public ServicesFixture {
protected:
    void SetUp() override { launchAt(); }

    static FacebookLayer& layer() { return *app().facebookLayer(); }

    /// Returns the browser's answer.
    std::string answerLogIn(const std::string& name) {
        const std::string answer = answerSocialLogIn(server, desktop.openedURLs.back(), name);
        EXPECT_TRUE(ui.application().openURL(answer));
        settle();
        return answer;
    }

    /// Returns the token.
    std::string logIn() {
        layer().authorize();
        const std::string answer = answerLogIn("Ada");
        return Form(answer.substr(answer.find('#') + 1)).valueOf("access_token");
    }

    void publish(const std::optional<std::string>& comment = std::nullopt) {
        const auto place = std::make_shared<Place>();
        place->address = KTCore::makeRef<KTNav::Address>(GeoPoint(36.5, -122.25));
        place->address->setName("Joe & Jo");
        layer().publishAction(FACEBOOK_ACTION_NAVIGATE, place, comment, &listener);
    }

    Listener listener;
};

TEST_F(Social, TheSessionOutlastsALaunchWithItsTokenOnlyInTheCredentialStore) {
    const LogCapture log;
    const std::string token = logIn();
    relaunch();
    settle();
    EXPECT_TRUE(layer().validSession());
    EXPECT_THAT(layer().currentPermissions(), Optional(UnorderedElementsAreArray(FacebookLayer::permissions())));
    EXPECT_THAT(filesHolding(token), ElementsAre("credentials.json"));
    EXPECT_THAT(log.text(), Not(HasSubstr(token)));

    EventLog events{EVENT_FACEBOOK_LOGIN, EVENT_FACEBOOK_LOGOUT};
    layer().authorize();
    EXPECT_THAT(desktop.openedURLs, SizeIs(1));
    layer().requestThirdPartyID(&listener);
    settle();
    EXPECT_THAT(listener.ids, ElementsAre(Not(IsEmpty()), Not(IsEmpty())));

    layer().logout();
    EXPECT_THAT(events.take(), ElementsAre(Event{EVENT_FACEBOOK_LOGIN}, Event{EVENT_FACEBOOK_LOGOUT}));
    EXPECT_THAT(filesHolding(token), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(home() / kSessionFile));
}

TEST_F(Social, TakesOnlyTheAnswerToItsOwnLogIn) {
    EventLog events{EVENT_FACEBOOK_LOGIN, EVENT_FACEBOOK_LOGIN_FAILED};
    layer().authorize();
    const std::string stale = answerSocialLogIn(server, desktop.openedURLs.back(), "Mallory");
    layer().authorize();
    EXPECT_FALSE(ui.application().openURL(stale));
    const std::string cancelled = answerLogIn("");
    EXPECT_FALSE(ui.application().openURL(cancelled));
    EXPECT_FALSE(layer().willHandleURL("http://example.com/" + stale));

    desktop.schemes.clear();
    layer().authorize();
    advance(1);
    EXPECT_THAT(events.take(),
                ElementsAre(Event{EVENT_FACEBOOK_LOGIN_FAILED, 1}, Event{EVENT_FACEBOOK_LOGIN_FAILED, 0}));
    EXPECT_FALSE(layer().validSession());
}

TEST_F(Social, ReadsASessionFileOnlyOfItsOwnVersionAndApplication) {
    const std::string appId = app().getConfig()->getString("facebook", "appid");
    const std::string token = logIn();
    constexpr long long kYear2031 = 946684800;
    const std::tuple<short, std::string, long long, bool> cases[] = {{3, appId, kYear2031, false},
                                                                     {4, "other", kYear2031, false},
                                                                     {4, appId, 0, false},
                                                                     {4, appId, kYear2031, true}};
    for (const auto& [version, owner, expiration, isValid] : cases) {
        layer().logout();
        KTCore::MemoryStream file;
        file.writeInt16(version);
        file.writeString(owner.c_str());
        file.writeString(token.c_str());
        file.writeInt64(expiration);
        writeFile(kSessionFile, file.view());
        layer().loadSession();
        EXPECT_EQ(layer().validSession(), isValid) << version << ' ' << owner << ' ' << expiration;
    }
    EXPECT_EQ(layer().getExpirationDate(), DateTime::fromGregorianUTC({2031}).getAbsoluteTime());
    EXPECT_THAT(filesHolding(token), ElementsAre("credentials.json"));
}

TEST_F(Social, ExtendsAnAgeingTokenOnReturningToTheForeground) {
    logIn();
    const double firstExpiration = layer().getExpirationDate();
    for (const std::chrono::milliseconds absence : {24h, 40 * 24h}) {
        EXPECT_EQ(layer().getExpirationDate(), firstExpiration);
        ui.application().enterBackground();
        KTPlatform::Clock::freeze(kStartDate + absence / 1s);
        ui.application().enterForeground();
        settle();
    }
    EXPECT_GT(layer().getExpirationDate(), firstExpiration);
}

TEST_F(Social, OnlyARejectedTokenEndsTheSession) {
    logIn();
    EventLog events{EVENT_FACEBOOK_REQUEST_FAILED};
    const Fault rejection = Fault::reply(R"({"error": {"type": "OAuthException"}})", 400);
    for (const Fault& fault : {Fault::garbled(), Fault::httpError(500), rejection}) {
        EXPECT_TRUE(layer().validSession());
        server.inject(Service::Social, fault);
        layer().requestCheckinSearch(&listener);
        settle();
        EXPECT_THAT(events.take(), ElementsAre(Field(&Event::param1, FACEBOOK_REQUEST_CHECKINS)));
    }
    EXPECT_FALSE(layer().validSession());
    EXPECT_FALSE(std::filesystem::exists(home() / kSessionFile));
    EXPECT_FALSE(listener.checkins);
}

TEST_F(Social, ChecksInAtAPlaceNearbyAndFindsItListed) {
    logIn();
    layer().requestPlaceSearchAroundPoint(kCentre, 1000, &listener);
    EXPECT_TRUE(layer().hasOutstandingRequestFor(&listener));
    settle();
    EXPECT_FALSE(layer().hasOutstandingRequestFor(&listener));
    EXPECT_THAT(server.requests(Service::Social).back(), HasSubstr("center=36.97333300,-122.02583300&distance=1000"));
    ASSERT_THAT(listener.places, Optional(SizeIs(Ge(2))));
    const std::shared_ptr<Place> first = listener.places->front();
    const std::shared_ptr<Place> second = listener.places->back();

    layer().publishAction(FACEBOOK_ACTION_CHECKIN, first, "Lunch", &listener);
    settle();
    EXPECT_THAT(listener.results, ElementsAre(KTCore::ERROR_NONE));
    layer().publishCheckin("Coffee", second->place_id, kCentre, &listener);
    settle();
    layer().requestCheckinSearch(&listener);
    settle();
    ASSERT_THAT(listener.checkins, Optional(SizeIs(2)));
    EXPECT_EQ(layer().checkinCache(), listener.checkins);
    const Checkin& checkin = *listener.checkins->back();
    EXPECT_EQ(checkin.from_name, "Ada");
    EXPECT_EQ(checkin.place_id, first->place_id);
    EXPECT_EQ(checkin.place_name, first->address->getName());
    EXPECT_LT(checkin.coordinates.calcDistance(first->address->getPoint()), 1);
    EXPECT_TRUE(checkin.creation_date);
}

TEST_F(Social, APublicationWaitsForTheLogInAndReportsARefusal) {
    publish("Fish & chips");
    answerLogIn("Ada");
    EXPECT_THAT(server.requests(Service::Publish),
                ElementsAre(ContainsRegex("\ntoken=[^&]+&appID=[0-9]+&action=navigate&lat=36.500000&lon=-122.250000&"
                                          "name=Joe%20%26%20Jo&street=&city=&state=&zip=&country=&"
                                          "message=Fish%20%26%20chips$")));
    server.inject(Service::Publish, Fault::httpError(403));
    publish();
    settle();
    EXPECT_THAT(server.requests(Service::Publish).back(), EndsWith("&country="));
    setOnline(false);
    publish();
    settle();
    EXPECT_THAT(listener.results, ElementsAre(KTCore::ERROR_NONE, KTCore::ERROR_HTTP_FAILURE));
}

TEST_F(Social, ADelegateThatCancelsOrDiesHearsNothing) {
    publish();
    layer().cancelRequests(&listener);
    answerLogIn("Ada");
    EXPECT_THAT(server.requests(Service::Publish), IsEmpty());

    EventLog events{EVENT_FACEBOOK_RESPONSE};
    server.inject(Service::Publish, Fault::held());
    publish();
    runUntil([this] { return !server.requests(Service::Publish).empty(); });
    layer().requestCheckinSearch(&listener);
    layer().cancelRequests(&listener);
    layer().requestThirdPartyID(std::make_unique<Listener>().get());
    settle();
    EXPECT_THAT(events.take(), UnorderedElementsAre(Event{EVENT_FACEBOOK_RESPONSE, FACEBOOK_REQUEST_NONE},
                                                    Event{EVENT_FACEBOOK_RESPONSE, FACEBOOK_REQUEST_THIRD_PARTY_ID}));
    EXPECT_THAT(listener.results, IsEmpty());
    EXPECT_FALSE(listener.checkins);
}

TEST_F(Social, ReadsOddRepliesAndOrdersTheirCheckins) {
    const auto search = [this](const std::string& reply) {
        server.inject(Service::Social, Fault::reply(reply));
        layer().requestCheckinSearch(&listener);
        settle();
        return std::exchange(listener.checkins, std::nullopt).value();
    };
    EXPECT_THAT(search("[1]"), IsEmpty());
    EXPECT_THAT(search(R"({"data": {"id": 1}})"), IsEmpty());
    const CheckinList list = search(R"({"data": [
        {"id": 7, "from": {"name": "zoe"}, "created_time": "2024-06-15T13:15:00+0200",
         "place": {"location": {"latitude": "36.97", "longitude": -122.02}}},
        {"from": {"name": "Zygmunt"}, "place": 3, "created_time": "yesterday"}, null]})");
    ASSERT_THAT(list, SizeIs(3));
    EXPECT_EQ(list[0]->checkin_id, "7");
    EXPECT_EQ(list[0]->getFormattedDate(), "45 min ago");
    EXPECT_EQ(list[1]->getFormattedDate(), "");
    for (const auto compare : {&Checkin::dateCompare, &Checkin::proximityCompare, &Checkin::nameCompare}) {
        EXPECT_LT((*list[0].*compare)(*list[1]), 0);
        EXPECT_GT((*list[1].*compare)(*list[0]), 0);
    }
}

TEST_F(Social, TellsTheAgeOfACheckin) {
    const std::pair<std::chrono::seconds, const char*> cases[] = {
        {-5min, "0 min ago"}, {1h, "1h 0m ago"},   {3h + 59min, "3h 59m ago"},     {4h, "4 hours ago"},
        {47h, "1 day ago"},   {48h, "2 days ago"}, {10 * 24h + 2h, "10 days ago"}, {11 * 24h, "6/4/24"}};
    for (const auto& [age, text] : cases) {
        Checkin checkin;
        checkin.creation_date = DateTime(DateTime::getCurrent().getAbsoluteTime() - static_cast<int>(age.count()));
        EXPECT_EQ(checkin.getFormattedDate(), text);
    }
}

TEST_F(Social, OffersACheckinOnlyOnARealJourney) {
    EXPECT_FALSE(layer().shouldOfferPublishOnArrive());
    guide(attemptTo({destinationAt(SampleTown::kShortTrip.to)}));
    EXPECT_TRUE(layer().shouldOfferPublishOnArrive());
    setOnline(false);
    EXPECT_FALSE(layer().shouldOfferPublishOnArrive());
    setOnline(true);
    PrefsManager::set(PrefBooleanName::OfferFBCheckinOnArrive, false);
    EXPECT_FALSE(layer().shouldOfferPublishOnArrive());
}

} // namespace
