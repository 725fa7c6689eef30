#include "KTCore/config/Config.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTExtras/advertisement/AdvertisementConfig.h"
#include "KTExtras/advertisement/AdvertisementManager.h"
#include "KTExtras/advertisement/UIAdvertisementView.h"
#include "KTNetwork/NetworkManager.h"
#include "KTPlatform/Device.h"
#include "tests/support/LocalServices.h"
#include "tests/support/core/EventLog.h"
#include "tests/support/ui/UIDriver.h"

#include <gmock/gmock.h>

using namespace KTExtras;
using namespace Testing;
using namespace testing;

namespace {

constexpr int kBannerWidth = 320;
constexpr int kBannerHeight = 50;
const std::string kCachedList = "Library/Caches/ads/ads.xml";

KTUI::Image plainImage(std::uint8_t red) {
    KTUI::Bitmap bitmap{kBannerWidth, kBannerHeight, {}};
    for (int pixel = 0; pixel < kBannerWidth * kBannerHeight; ++pixel) {
        bitmap.rgba.insert(bitmap.rgba.end(), {red, 128, 0, 255});
    }
    return KTUI::Image::fromBitmap(bitmap);
}

class Advertisements : public UIFixture, public UIAdvertisementViewDelegate {
protected:
    Advertisements() {
        KTCore::MemoryStream text(server.configText());
        config.consume(KTCore::Config::create(&text));
        KTNetwork::NetworkManager::initialize();
    }

    ~Advertisements() override {
        AdvertisementManager::shutdown();
        KTNetwork::NetworkManager::shutdown();
    }

    void offer(const std::string& list, const std::vector<std::string>& images) {
        writeFile(server.dataDirectory() / "ads/ads.xml", "<ads>" + list + "</ads>");
        for (const std::string& id : images) {
            plainImage(255).savePng(server.dataDirectory() / "ads" / (id + ".png"));
        }
    }

    /// Returns the ids of all that can then be chosen, heaviest first.
    std::vector<std::string> fetch() {
        AdvertisementManager::initialize(config, true);
        settle();
        AdvertisementList all;
        AdvertisementManager::getRandomAdvertisements(all, 100, nullptr);
        std::vector<std::string> ids;
        for (const Advertisement* advertisement : all) {
            ids.emplace_back(advertisement->getId());
        }
        return ids;
    }

    bool hasImage(const std::string& id) const { return exists(home() / "Library/Caches/ads" / ("ad_" + id + ".png")); }

    void advertisementView(UIAdvertisementView&, const Advertisement& clicked) override {
        links.emplace_back(clicked.getLink());
    }

    LocalServices server;
    KTCore::ObjectRef<KTCore::Config> config;
    std::vector<std::string> links;
};

TEST_F(Advertisements, TheCacheFollowsTheServer) {
    EventLog events{EVENT_ADVERTISEMENTS_AVAILABLE};
    offer(R"(<ad id="a" weight="50%"/><x><AD id="b c?" link="http://b/?1&amp;2" category="nav" weight="2.54"/></x>
             <ad id="d" weight="much"/><ad id="no-image"/><ad id=""/><ad id="../../up"/>)",
          {"a", "b c?", "d"});
    EXPECT_THAT(fetch(), ElementsAre("b c?", "d", "a"));
    EXPECT_THAT(events.take(), ElementsAre(EventLog::Entry{EVENT_ADVERTISEMENTS_AVAILABLE, 3}));
    EXPECT_FALSE(hasImage("no-image"));
    EXPECT_THAT(readFile(kCachedList),
                EndsWith("<ads>\n\t<ad id=\"a\" link=\"\" category=\"\" weight=\"0.5\"/>\n"
                         "\t<ad id=\"b c?\" link=\"http://b/?1&amp;2\" category=\"nav\" weight=\"2.5\"/>\n"
                         "\t<ad id=\"d\" link=\"\" category=\"\" weight=\"1.0\"/>\n</ads>\n"));
    const std::vector<std::string> requests = server.requests(Service::Advertisements);
    EXPECT_THAT(requests, SizeIs(5));
    EXPECT_THAT(requests[0], HasSubstr("application=velm-tablet-" + KTPlatform::Device::bundleVersion()));

    offer("<ad id='a'/>", {});
    EXPECT_THAT(fetch(), ElementsAre("a"));
    EXPECT_THAT(server.requests(Service::Advertisements), SizeIs(requests.size() + 1));
    EXPECT_FALSE(hasImage("d"));

    // A cached list that names one twice keeps only one of them in step with the server.
    writeFile(home() / kCachedList, "<ads><ad id='a'/><ad id='A'/><ad id='a'/></ads>");
    offer("<ad id='A'/>", {"A"});
    EXPECT_THAT(fetch(), ElementsAre("A"));
    EXPECT_FALSE(hasImage("a"));
    EXPECT_TRUE(hasImage("A"));
}

TEST_F(Advertisements, TheCacheServesWhenTheServerDoesNot) {
    config->setString(AdvertisementConfigGroup, AdvertisementConfigCachePath, "lists/here");
    config->setString(AdvertisementConfigGroup, AdvertisementConfigAppIdTablet, "%n%s%s");
    offer("<ad id='a'/>", {"a"});
    fetch();
    for (const Fault& fault : {Fault::reply("<html/>", 500), Fault::reply("<ads><ad id='b'/><ad"), Fault::empty()}) {
        server.inject(Service::Advertisements, fault);
        EXPECT_THAT(fetch(), ElementsAre("a")) << fault.body;
    }
    server.stop();
    EXPECT_THAT(fetch(), ElementsAre("a"));
}

TEST_F(Advertisements, ShutdownAbortsAFetchAndKeepsTheCache) {
    offer("<ad id='a'/>", {"a"});
    fetch();
    const std::string cached = readFile(kCachedList);
    server.inject(Service::Advertisements, Fault::held());
    AdvertisementManager::initialize(config, true);
    ASSERT_TRUE(server.awaitRequests(Service::Advertisements, 3));
    AdvertisementManager::shutdown();
    EXPECT_EQ(readFile(kCachedList), cached);
    EXPECT_FALSE(AdvertisementManager::getRandomAdvertisement(nullptr));
}

TEST_F(Advertisements, AreChosenByWeightWithinTheirCategory) {
    offer(R"(<ad id="heavy" category="Nav" weight="3"/><ad id="light" category="nav"/><ad id="other" category="x"/>
             <ad id="first" category="zero" weight="0"/><ad id="last" category="zero" weight="0"/>)",
          {"heavy", "light", "other", "first", "last"});
    fetch();
    std::map<std::string, int> counts;
    for (int draw = 0; draw < 4000; ++draw) {
        ++counts[AdvertisementManager::getRandomAdvertisement("NAV")->getId()];
    }
    EXPECT_THAT(counts, ElementsAre(Pair("heavy", AllOf(Gt(2750), Lt(3250))), Pair("light", _)));
    EXPECT_STREQ(AdvertisementManager::getRandomAdvertisement("zero")->getId(), "last");
    EXPECT_FALSE(AdvertisementManager::getRandomAdvertisement("x", AdvertisementManager::getRandomAdvertisement("x")));
    EXPECT_FALSE(AdvertisementManager::getRandomAdvertisement("unknown"));
}

TEST_F(Advertisements, ABannerShowsOneAndReportsTapsOnlyForWhatItShows) {
    offer(R"(<ad id="a" category="two" link="http://a"/><ad id="b" category="two"/>
             <ad id="damaged" category="bad" link="http://damaged"/>)",
          {"a", "b"});
    writeFile(server.dataDirectory() / "ads/damaged.png", "no image");
    const auto banner = ui.show(std::make_shared<UIAdvertisementView>(KTUI::Rect(100, 100, 400, 80)));
    banner->setDelegate(this);
    banner->setCategory("two");
    banner->setDefaultImage(plainImage(0));
    const KTUI::Point centre = banner->center();
    ui.tapAt(centre);
    const KTUI::Color defaultColour = ui.pixel(centre);

    fetch();
    ui.settle();
    EXPECT_NE(ui.pixel(centre), defaultColour);
    EXPECT_EQ(banner->subviews().front()->frame(), KTUI::Rect(40, 15, kBannerWidth, kBannerHeight));
    for (int visit = 0; visit < 4 || banner->advertisement()->getId() != std::string("a"); ++visit) {
        ui.tapAt(centre);
        banner->chooseRandomAdvertisement();
    }
    EXPECT_THAT(links, ElementsAre("http://a", "http://a"));

    banner->setCategory("bad");
    ui.tapAt(centre);
    EXPECT_THAT(links, AllOf(SizeIs(3), Each("http://a")));
}

} // namespace
