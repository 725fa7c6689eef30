#include "tests/support/map/MapFixture.h"

#include "KTNav/providers/inrix/InrixTokenService.h"
#include "KTNav/traffic/TrafficContext.h"

#include <cstdlib>
#include <ctime>

namespace Testing {
namespace {

using namespace KTNav;
using namespace testing;
using KTCore::DateTime;

constexpr const char* kIdentityFile = "Library/Caches/InrixConfig.xml";
/// 2011-03-07 08:05:09 UTC.
constexpr int kProbeTime = 1299485109;
constexpr int kZoneOffsetSeconds = -5 * 3600;

class TrafficProtocol : public MapFixture {
protected:
    TrafficProtocol() {
        setenv("TZ", "EST5", 1);
        tzset();
    }

    /// The keyword and value of each token in the latest DDS request, and "|" for each request in it.
    std::string ddsTokens() const {
        const std::string body = lastBody(Service::DdsTraffic);
        std::string tokens;
        std::istringstream lines(body);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("queryToken=\"PNBT\"") != std::string::npos) {
                tokens += "| ";
            }
            for (const std::string attribute : {"keyword=\"", "value=\""}) {
                if (const std::size_t at = line.find(attribute); at != std::string::npos) {
                    const std::size_t start = at + attribute.size();
                    tokens += line.substr(start, line.find('"', start) - start) + ' ';
                }
            }
        }
        return tokens;
    }

    void grantToken(const std::string& token) {
        services.inject(Service::InrixAuth,
                        Fault::reply("<Inrix statusId='0' createdDate='2001-01-01T10:00:00Z'><AuthResponse>"
                                     "<AuthToken expiry='2001-01-01T10:30:00Z'>" +
                                     token +
                                     "</AuthToken><ServerPaths>"
                                     "<ServerPath type='mobile' region='na'>http://mobile</ServerPath>"
                                     "<ServerPath type='Mobile' region='EU'>http://europe</ServerPath>"
                                     "<ServerPath type='TTS' region='NA'>http://tiles</ServerPath>"
                                     "</ServerPaths></AuthResponse></Inrix>"));
    }

    const GeoPoint center{36.5, -122.25};
    const TrafficProbeList probes{{{36.5, -122.25}, 90.7F, 13.4F, 5, DateTime(kProbeTime)},
                                  {{36.75, -122.5}, -1, 0, 12.5F, DateTime(kProbeTime + 60)}};
    const KTCore::ObjectRef<TrafficContext> dds = KTCore::adoptRef(TrafficContext::alloc(kDDS));
    const KTCore::ObjectRef<TrafficContext> inrix = KTCore::adoptRef(TrafficContext::alloc(kInrix));
    TrafficIncidentList incidents;
};

TEST_F(TrafficProtocol, DDSTakesASearchAndProbesInOneMessage) {
    const std::string wanted = "INCIDENT TRAFFICSTRING ALERTC SEVERITY REPORTTIME UPDATETIME ENDTIME INCIDENTLL R1 R4 "
                               "DS navteq M 1000 ";
    const std::string sampled =
        "| PROBEID car PROBELAT 36.500000 PROBELON -122.250000 PROBEHEADING 90 PROBESPEED 29MPH PROBEGPS 5.000000 "
        "PROBESRC KT PROBETIME 2011-3-7T8:5:9Z "
        "| PROBEID car PROBELAT 36.750000 PROBELON -122.500000 PROBEHEADING -1 PROBESPEED 0MPH PROBEGPS 12.500000 "
        "PROBESRC KT PROBETIME 2011-3-7T8:6:9Z ";
    EXPECT_EQ(dds->findIncidents("car", nullptr, center, 0, 0, incidents), 0);
    EXPECT_EQ(requestCount(Service::Any), 0);

    EXPECT_EQ(dds->sendProbeAndFindIncidents("car", probes, nullptr, center, 0, 1609, incidents), 0);
    EXPECT_EQ(ddsTokens(), "| LL 36.500000,-122.250000 RAD m1609 " + wanted + sampled);
    EXPECT_EQ(dds->sendProbe("car", probes), 0);
    EXPECT_EQ(ddsTokens(), sampled);

    const auto trip = route({north(100)});
    trip->setUUID("abcd");
    dds->findIncidents("car", trip, center, 80450, 100, incidents);
    EXPECT_EQ(ddsTokens(), "| ROUTEID abcd RAD m100 SEARCHFROM 36.500000,-122.250000 SEARCHTO R49 " + wanted);
}

TEST_F(TrafficProtocol, DDSIncidentsKeepTheirTimesShiftedByTheZone) {
    services.inject(
        Service::DdsTraffic,
        Fault::reply("<XLS><Response><OutputGroup><Token keyword='trafficstring' value='Parade'/>"
                     "<Token keyword='LL' value='1,2'/><Token keyword='INCIDENTLL' value='36.5, -122.25'/>"
                     "<Token keyword='ALERTC' value='1450'/><Token keyword='SEVERITY' value='2'/>"
                     "<Token keyword='REPORTTIME' value='2011-03-07 08:05:09'/>"
                     "<Token keyword='UPDATETIME' value='2011-3-7  8:15'/><Token keyword='ENDTIME' value=''/>"
                     "</OutputGroup></Response></XLS>"));
    ASSERT_EQ(dds->findIncidents("car", nullptr, center, 0, 100, incidents), 0);
    ASSERT_EQ(incidents.getCount(), 1);
    const TrafficIncident& parade = *incidents[0];
    EXPECT_EQ(parade.m_description, "Parade");
    EXPECT_EQ(parade.m_point, center);
    EXPECT_EQ(std::pair(parade.m_eventCode, parade.m_severity), std::pair(1450, 2));
    EXPECT_EQ(parade.m_startTime.getAbsoluteTime() + kZoneOffsetSeconds, kProbeTime - 9);
    EXPECT_EQ(parade.m_updateTime.getAbsoluteTime() + kZoneOffsetSeconds, kProbeTime - 9 + 600);
    EXPECT_EQ(parade.m_endTime.getAbsoluteTime(), 0);
}

TEST_F(TrafficProtocol, InrixRequestsAreSignedOverTheRawValuesInLowerCase) {
    writeFile(kIdentityFile, "<config><group name='Inrix'><value name='HardwareId'>HW-1</value></group></config>");
    services.inject(Service::InrixAuth, Fault::reply("<Inrix statusId='0'><DeviceID>Dev&amp;1</DeviceID></Inrix>"));
    grantToken("secret");
    ASSERT_EQ(InrixTokenService::fetchToken(), 0);

    // The digests are sha1sum's, of "1001|hw-1|11.0|iphone|4.2|local-inrix" and of "1001|dev&1|hw-1".
    EXPECT_THAT(
        services.requests(Service::InrixAuth),
        ElementsAre(EndsWith("\nAction=Mobile.Device.Register&HardwareId=HW-1&VendorId=1001&DeviceModel=iphone"
                             "&SystemVersion=4.2&AppVersion=11.0&token=7e94ea04580d08c16e2ea3d5d1287129ad3d33df"),
                    EndsWith("\nAction=Mobile.Device.Auth&VendorId=1001&DeviceId=Dev%261&token="
                             "167a3cb2f89d074b24f422f0c3cf8e20b19d2fa4")));
    EXPECT_EQ(InrixTokenService::getMobileURL(), "http://mobile");
    EXPECT_EQ(InrixTokenService::getTTSURL(), "http://tiles");

    advance(30 * 60 * 1000);
    grantToken("renewed");
    InrixTokenService::fetchToken();
    EXPECT_EQ(InrixTokenService::getToken(), "secret") << "its life is counted on the device's clock";
    advance(1000);
    InrixTokenService::fetchToken();
    EXPECT_EQ(InrixTokenService::getToken(), "renewed");
}

TEST_F(TrafficProtocol, InrixRegistersOnceAndAgainAfterARefusal) {
    ASSERT_EQ(InrixTokenService::fetchToken(), 0);
    const KTCore::String hardwareId = InrixTokenService::getHardwareID();
    InrixTokenService::reset();
    ASSERT_EQ(InrixTokenService::fetchToken(), 0);
    EXPECT_EQ(InrixTokenService::getHardwareID(), hardwareId);

    InrixTokenService::reset();
    writeFile(kIdentityFile, "<config><group name='Inrix'><value name='DeviceId'>forgotten</value></group></config>");
    EXPECT_EQ(InrixTokenService::fetchToken(), KTCore::ERROR_HTTP_FAILURE);
    EXPECT_EQ(InrixTokenService::fetchToken(), 0);
    EXPECT_THAT(readFile(kIdentityFile), AllOf(HasSubstr("DeviceId"), Not(HasSubstr("forgotten"))));

    const auto registers = HasSubstr("Device.Register");
    const auto authenticates = HasSubstr("Device.Auth");
    EXPECT_THAT(services.requests(Service::InrixAuth),
                ElementsAre(registers, authenticates, authenticates, authenticates, registers, authenticates));
}

TEST_F(TrafficProtocol, InrixRefusalsAreFailuresAndLeaveNoTraceOfAToken) {
    const LogCapture log;
    set("Inrix", "MobileToken", "wrong");
    EXPECT_EQ(inrix->sendProbe("car", probes), KTCore::ERROR_HTTP_FAILURE);
    EXPECT_THAT(readFile(kIdentityFile), Not(HasSubstr("DeviceId")));

    services.inject(Service::InrixAuth, Fault::reply("<Inrix><DeviceID>1</DeviceID></Inrix>"));
    services.inject(Service::InrixAuth, Fault::reply("<Inrix><A><AuthToken>secret</AuthToken></secret>"));
    EXPECT_EQ(InrixTokenService::fetchToken(), KTCore::ERROR_XML_PARSE);
    EXPECT_EQ(InrixTokenService::getToken(), "");
    EXPECT_THAT(log.text(), AllOf(HasSubstr("Register Failed id="), HasSubstr("48 bytes"), Not(HasSubstr("secret")),
                                  Not(HasSubstr("New Token"))));
}

TEST_F(TrafficProtocol, InrixTakesProbesAloneOrWithASearch) {
    EXPECT_EQ(inrix->sendProbe("a&b", probes), 0);
    KTCore::String token = InrixTokenService::getToken();
    token.encodeURL();
    EXPECT_EQ(lastBody(Service::InrixTraffic), "Action=Mobile.Send.PHS&Token=" + token.str() +
                                                   "&AnonymousVehicleId=a%26b"
                                                   "&PHS=36.500000|-122.250000|90|29|2011-03-07T08:05:09Z|5.000000,"
                                                   "36.750000|-122.500000|-1|0|2011-03-07T08:06:09Z|12.500000");

    EXPECT_EQ(inrix->sendProbeAndFindIncidents("a|b", {probes[0]}, nullptr, center, 0, 1609, incidents), 0);
    EXPECT_EQ(lastBody(Service::InrixTraffic),
              "Action=Mobile.Incidents.Box&Token=" + token.str() +
                  "&Corner1=36.485547|-122.264453&Corner2=36.514453|-122.235547&IncidentOutputFields=All"
                  "&IncidentType=Incidents,Construction,Events"
                  "&PHSX=36.500000|-122.250000|90|29|2011-03-07T08:05:09Z|a%7cb|5.000000");

    services.inject(Service::InrixTraffic, Fault::httpError(500));
    EXPECT_EQ(inrix->sendProbe("car", probes), KTCore::ERROR_HTTP_FAILURE);
    services.inject(Service::InrixTraffic, Fault::reply("<Inrix statusId='43' statusText='BadToken'/>"));
    EXPECT_EQ(inrix->findIncidents("car", nullptr, center, 0, 100, incidents), KTCore::ERROR_HTTP_FAILURE);
}

TEST_F(TrafficProtocol, InrixIncidentsLieBelowAChildOfTheTopElement) {
    services.inject(Service::InrixTraffic,
                    Fault::reply("<Inrix statusId='0'><Incident eventCode='1'/><Incidents>"
                                 "<Incident severity='2' latitude='36.5' longitude='-122.25' eventCode='701' "
                                 "startTime='2011-03-07T08:05:09Z'><ShortDesc>No</ShortDesc><FullDesc>Works</FullDesc>"
                                 "</Incident></Incidents></Inrix>"));
    ASSERT_EQ(inrix->findIncidents("car", nullptr, center, 0, 100, incidents), 0);
    ASSERT_EQ(incidents.getCount(), 1);
    EXPECT_EQ(incidents[0]->m_description, "Works");
    EXPECT_EQ(incidents[0]->m_point, center);
    EXPECT_EQ(incidents[0]->m_startTime.getAbsoluteTime() + kZoneOffsetSeconds, kProbeTime - 9);
}

} // namespace
} // namespace Testing
