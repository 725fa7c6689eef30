#include "ProviderFixture.h"

#include "KTNav/guidance/RouteCalculator.h"
#include "KTPlatform/Clock.h"
#include "tests/support/SampleTown.h"

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;
using namespace KTCore;
using Type = Context::Type;

enum class Ask { Geocode, Reverse, Search, Route, OlderRoute };

/// A question to one service, and the codes that its bad replies end in.
struct Question {
    const char* name;
    Type provider;
    Ask ask;
    Service service;
    int garbled = ERROR_XML_PARSE;
    int empty = ERROR_XML_PARSE;
    int httpError = ERROR_HTTP_FAILURE;
};

void PrintTo(const Question& question, std::ostream* output) {
    *output << question.name;
}

const Question kQuestions[] = {
    {"BingGeocode", Type::Bing, Ask::Geocode, Service::BingGeocode},
    {"BingSearch", Type::Bing, Ask::Search, Service::BingSearch},
    {"BingRoute", Type::Bing, Ask::Route, Service::BingRoute, ERROR_NO_ROUTE, ERROR_NO_ROUTE, ERROR_NO_ROUTE},
    {"Articles", Type::GenericSearch, Ask::Search, Service::Articles},
    {"DDSGeocode", Type::DDS, Ask::Geocode, Service::DdsGeocode},
    {"DDSReverseGeocode", Type::DDS, Ask::Reverse, Service::DdsReverseGeocode},
    {"DDSRoute", Type::DDS, Ask::Route, Service::DdsRoute, ERROR_XML_PARSE, ERROR_NO_ROUTE},
    {"DDSOlderRoute", Type::DDS, Ask::OlderRoute, Service::DdsRoute, ERROR_NO_ROUTE, ERROR_NO_ROUTE},
};

class BadReplies : public OnlineFixture, public WithParamInterface<Question> {
protected:
    void ask() {
        const Question& question = GetParam();
        const GeoPoint here = SampleTown::kCentre.as<GeoPoint>();
        if (question.ask == Ask::Search) {
            AddressManager::setSearchContext(question.provider);
            AddressManager::search("coffee", nullptr, 0, here, listener.delegate());
            return;
        }
        AddressManager::setGeocodeContext(question.provider);
        if (question.ask == Ask::Geocode) {
            AddressManager::geocode("Main Street", listener.delegate());
        } else if (question.ask == Ask::Reverse) {
            AddressManager::reverseGeocode(here, listener.delegate());
        } else {
            askForRoute(here);
        }
    }

    void askForRoute(const GeoPoint& here) {
        set("dds", "DeprecatedRouteCalculator", GetParam().ask == Ask::OlderRoute ? "true" : "false");
        calculator.setContext(GetParam().provider);
        calculator.setOrigin(here);
        calculator.addWaypoint(SampleTown::kShortTrip.to.as<GeoPoint>());
        calculator.calculateRoute([this](int code, Route* route) {
            EXPECT_EQ(route != nullptr, code == 0);
            AddressResults none;
            listener.onResults(code, &none);
        });
    }

    Listener listener;
    RouteCalculator calculator;
};

TEST_P(BadReplies, EndInTheirCodeOnceOnTheMainThread) {
    const LogCapture log;
    const Question& question = GetParam();
    const std::pair<Fault, int> cases[] = {
        {Fault::cutShort(), ERROR_HTTP_FAILURE},     {Fault::reply("<XLS><Response><Res"), question.garbled},
        {Fault::garbled(), question.garbled},        {Fault::empty(), question.empty},
        {Fault::httpError(500), question.httpError}, {Fault::httpError(401), ERROR_HTTP_AUTH},
    };
    for (const auto& [fault, code] : cases) {
        services.inject(question.service, fault);
        ask();
        EXPECT_EQ(listener.await(), code) << fault.kind << ' ' << fault.value << ' ' << fault.body;
    }

    services.inject(question.service, Fault::held());
    ask();
    runUntil([&] { return services.requests(question.service).size() > std::size(cases); });
    // Again and again, because the transfer may note its last byte sent only after a jump.
    waitUntil([&] {
        KTPlatform::Clock::advance(KTNetwork::HTTPRequest::kDefaultTimeoutMs);
        return listener.codes.size() > listener.awaited;
    });
    EXPECT_EQ(listener.await(), ERROR_TIMEOUT);

    services.clearFaults();
    ask();
    EXPECT_EQ(listener.await(), 0);
    settle();
    EXPECT_EQ(listener.codes.size(), listener.awaited);
    EXPECT_TRUE(listener.alwaysOnMainThread);
    EXPECT_THAT(log.text(), Not(AnyOf(HasSubstr("local-dds"), HasSubstr("local-bing"))));
}

INSTANTIATE_TEST_SUITE_P(Services, BadReplies, ValuesIn(kQuestions), PrintToStringParamName());

} // namespace
