#include "KTCore/stream/MemoryStream.h"
#include "KTCore/xml/XMLWriter.h"
#include "KTExtras/advertisement/AdvertisementParser.h"
#include "KTPlatform/RunLoop.h"
#include "KTUI/Application.h"
#include "app/core/AppDelegate.h"
#include "app/core/URLHandler.h"
#include "app/headunit/ClarionTouch.h"
#include "app/headunit/JVCTouch.h"
#include "app/headunit/PioneerTouch.h"
#include "app/services/account/SubscriptionParser.h"
#include "app/services/social/Form.h"
#include "app/services/social/GraphReplies.h"
#include "app/services/voices/PackageListParser.h"
#include "app/stores/DestinationFile.h"
#include "app/stores/PrefValues.h"
#include "app/stores/PrefsFile.h"
#include "tests/fuzz/targets/Target.h"
#include "tests/support/core/CoreFixture.h"

#include <nlohmann/json.hpp>

namespace Fuzz {
namespace {

using KTCore::MemoryStream;

/// Hears a reply without signing in, asking the service again or putting up alerts.
class DeafAccount : public SubscriptionParserDelegate {
    void receivedServerID(const std::string&, const std::string&) override {}
    void responseOkay(const std::string&) override {}
    void forgotPassDone() override {}
    void clearAccountDevices() override {}
    void addAccountDevice(Device) override {}
    void finishedAddingAccountDevices() override {}
    void authenticationFailed() override {}
    void usernameUnavailable(const std::string&) override {}
    void invalidUsername(const std::string&) override {}
    void invalidPassword(const std::string&) override {}
    void credentialsExpired(const std::string&) override {}
    void accountLocked(const std::string&) override {}
    void deviceNotAssociated() override {}
    void deviceLimitError(unsigned int) override {}
    void serverError(int) override {}
    void addMessage(const std::string&, const std::string&) override {}
    void voiceFontDownloadResponse(const VoiceDownloadTicket&) override {}
};

void readAccountReply(Bytes bytes) {
    DeafAccount account;
    MemoryStream stream(bytes);
    SubscriptionParser(account, nullptr).parse(&stream);
}

/// As the service's reply, which reaches the real voice manager, and as the cached catalogue.
void readVoices(Bytes bytes) {
    DeafAccount account;
    MemoryStream stream(bytes);
    SubscriptionParser(account, app().voiceManager()).parse(&stream);
    Testing::settle();
    stream.seekBegin(0);
    PackageListParser([](const std::string&) { return true; }).parse(&stream);
}

void readAdvertisements(Bytes bytes) {
    KTExtras::AdvertisementList list;
    MemoryStream stream(bytes);
    KTExtras::AdvertisementParser(list).parse(&stream);
    MemoryStream cached;
    EXPECT_TRUE(KTExtras::AdvertisementParser::write(list, &cached));
}

void readSocialReply(Bytes bytes) {
    const auto reply = nlohmann::json::parse(bytes, nullptr, false);
    GraphReplies::checkins(reply);
    GraphReplies::places(reply);
    GraphReplies::permissions(reply);
    GraphReplies::text(GraphReplies::member(reply, "error"), "message");
    GraphReplies::number(reply, "expires_in");
}

void readPreferences(Bytes bytes) {
    PrefValues values;
    MemoryStream stream(bytes);
    PrefsFile::read(stream, values);
}

void readDestinations(Bytes bytes) {
    MemoryStream stream(bytes);
    DestinationFile::read(stream, "", [](const DestinationFile::Record& record) {
        URLHandler::shareEmailBodyForDest(record.destination, false);
    });
}

void openLink(Bytes bytes) {
    const std::string link(bytes);
    KTUI::Application::shared()->openURL(link);
    // The answer to a log-in, which the application reads only while it waits for one.
    Form(link.substr(link.find('#') + 1)).valueOf("state");
}

class HeadUnit : public KTPlatform::Accessory {
public:
    explicit HeadUnit(const char* protocol) : m_protocols{protocol} {}

    const std::vector<std::string>& protocolStrings() const override { return m_protocols; }
    const std::string& manufacturer() const override { return m_protocols.front(); }
    void setReceiver(Receiver receiver) override { m_receiver = std::move(receiver); }
    void write(Bytes) override {}

    void send(std::string_view bytes) const {
        if (const Receiver receiver = m_receiver) {
            receiver({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        }
    }

private:
    std::vector<std::string> m_protocols;
    Receiver m_receiver;
};

template <class Make>
void receiveFrames(Bytes bytes) {
    const auto unit = std::make_shared<HeadUnit>(Make::supportedProtocolString());
    ExternalTouchManager router;
    router.setWindow(app().window());
    const auto link = HeadUnitLink::create(unit, router);
    KTPlatform::RunLoop::runPending();
    const size_t half = bytes.size() / 2;
    unit->send(bytes.substr(0, half));
    unit->send(bytes.substr(half));
    link->disconnect();
}

} // namespace

Targets applicationTargets() {
    return {
        {"account", readAccountReply},
        {"voices", readVoices},
        {"advertisements", readAdvertisements},
        {"social", readSocialReply},
        {"preferences", readPreferences},
        {"destinations", readDestinations},
        {"url", openLink},
        {"head-unit-pioneer", receiveFrames<PioneerTouch>},
        {"head-unit-jvc", receiveFrames<JVCTouch>},
        {"head-unit-clarion", receiveFrames<ClarionTouch>},
    };
}

} // namespace Fuzz
