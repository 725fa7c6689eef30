#include "KTCore/stream/MemoryStream.h"
#include "KTCore/xml/XMLWriter.h"
#include "KTExtras/advertisement/AdvertisementParser.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/accessory/AccessoryManager.h"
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

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    // In three parts, the last long after the others, so that a frame may be split and one may be given up. The cuts
    // fall at a half and three quarters, where the seeds' frames of equal length do not all end.
    namespace Clock = KTPlatform::Clock;
    Clock::freeze(Clock::calendarSeconds());
    const size_t half = bytes.size() / 2;
    const size_t threeQuarters = bytes.size() - bytes.size() / 4;
    unit->send(bytes.substr(0, half));
    unit->send(bytes.substr(half, threeQuarters - half));
    Clock::advance(60'000);
    unit->send(bytes.substr(threeQuarters));
    link->disconnect();
    Clock::resume();
}

/// The bytes as a device sends them over the real accessory socket: its greeting line, then its frames for the link
/// that the greeting chose. Ends once the application has read them all and let the device go.
void connectAccessory(Bytes bytes) {
    constexpr int kLookMs = 5;
    ExternalTouchManager router;
    router.setWindow(app().window());
    std::shared_ptr<HeadUnitLink> link;
    KTPlatform::AccessoryManager accessories(
        [&](const std::shared_ptr<KTPlatform::Accessory>& accessory, bool isConnected) {
            if (isConnected && !link) {
                link = HeadUnitLink::create(accessory, router);
            } else if (!isConnected && link && link->accessory() == accessory.get()) {
                std::exchange(link, nullptr)->disconnect();
            }
        });
    sockaddr_un address{AF_UNIX, {}};
    KTPlatform::AccessoryManager::socketPath().copy(address.sun_path, sizeof(address.sun_path) - 1);
    const int device = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(device, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(device);
        return;
    }
    // In two writes, so that a frame or the greeting may be split between reads.
    const size_t half = bytes.size() / 2;
    send(device, bytes.data(), half, MSG_NOSIGNAL);
    KTPlatform::RunLoop::runPending();
    send(device, bytes.data() + half, bytes.size() - half, MSG_NOSIGNAL);
    shutdown(device, SHUT_WR);
    for (std::array<char, 4096> answer;;) {
        KTPlatform::RunLoop::runPending();
        pollfd watched{device, POLLIN, 0};
        poll(&watched, 1, kLookMs);
        if (recv(device, answer.data(), answer.size(), MSG_DONTWAIT) == 0) {
            break;
        }
    }
    close(device);
    KTPlatform::RunLoop::runPending();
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
        {"accessory", connectAccessory},
    };
}

} // namespace Fuzz
