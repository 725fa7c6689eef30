#include "ProviderFixture.h"

#include "KTCore/file/ArchiveManager.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNetwork/NetworkManager.h"
#include "KTPlatform/RunLoop.h"

namespace Testing {

using namespace KTNav;

std::string compact(std::string_view xml) {
    if (const size_t declarationEnd = xml.find("?>"); declarationEnd != xml.npos) {
        xml.remove_prefix(declarationEnd + 2);
    }
    std::string result;
    std::string blanks;
    for (const char character : xml) {
        if (KTCore::String::isWhitespace(character)) {
            blanks = " ";
            continue;
        }
        if (character != '<' && !result.empty() && result.back() != '>') {
            result += blanks;
        }
        blanks.clear();
        result += character;
    }
    return result;
}

std::string bodyOf(KTNetwork::HTTPRequest* request) {
    return compact(request->getContentStream()->contents());
}

std::string headerOf(KTNetwork::HTTPRequest* request, const char* name) {
    const KTCore::String* value = request->getRequestHeader().access(name);
    return value ? value->str() : "";
}

Request answered(std::string_view reply, int status) {
    const Request request = KTCore::adoptRef(KTNetwork::HTTPRequest::alloc());
    request->setResponseStream(KTCore::makeRef<KTCore::MemoryStream>(reply));
    request->setStatusCode(status);
    return request;
}

AddressList stopsAt(std::initializer_list<GeoPoint> points) {
    AddressList stops;
    for (const GeoPoint& point : points) {
        stops.add(KTCore::makeRef<Address>(point));
    }
    return stops;
}

Texts linesOf(const AddressResults& results) {
    Texts lines;
    for (const Address* address : results) {
        lines.push_back(address->toLongString(true, false).str());
    }
    return lines;
}

std::string describe(const Maneuver& maneuver) {
    static const Texts kTypes = {"depart",     "arrive",      "keep left", "turn left", "sharp left", "keep right",
                                 "turn right", "sharp right", "u-turn",    "continue",  "stop"};
    const Street& street = maneuver.getStreet();
    std::string text = kTypes.at(static_cast<size_t>(maneuver.getType()));
    if (maneuver.isExit()) {
        text += street.hasExitNumber() ? std::string(" at exit ") + street.getExitNumber() : " at an exit";
    }
    if (*street.getName() != '\0') {
        text += std::string(" onto ") + street.getName();
    }
    if (maneuver.hasSign()) {
        text += std::string(" toward ") + maneuver.getSign().getName();
    }
    return maneuver.isNoGuidance() ? text + ", silent" : text;
}

Texts describe(const Route::ManeuverList& maneuvers) {
    Texts lines;
    for (const Maneuver* maneuver : maneuvers) {
        lines.push_back(describe(*maneuver));
    }
    return lines;
}

void Listener::onResults(int code, AddressResults* found) {
    codes.push_back(code);
    results = *found;
    alwaysOnMainThread = alwaysOnMainThread && KTPlatform::RunLoop::isMainThread();
}

int Listener::await() {
    return runUntil([this] { return codes.size() > awaited; }) ? codes[awaited++] : -1;
}

ProviderFixture::ProviderFixture(std::string_view configuration) : NavFixture(configuration) {
    set("navigation", "citydbversion", "0");
    KTNetwork::NetworkManager::initialize();
    AddressManager::initialize(config);
}

ProviderFixture::~ProviderFixture() {
    AddressManager::shutdown();
    KTNetwork::NetworkManager::shutdown();
}

void ProviderFixture::set(const char* group, const char* key, const std::string& value) {
    config->setString(group, key, value.c_str());
}

void ProviderFixture::restartAddressManager() {
    AddressManager::shutdown();
    AddressManager::initialize(config);
}

OnlineFixture::OnlineFixture() : ProviderFixture(services.configText()) {
    KTCore::ArchiveManager::loadDirectory(KTCore::File::Root::Documents, "server/xml");
    EXPECT_EQ(AddressManager::setSearchContext(Context::Type::Bing), 0);
    EXPECT_EQ(AddressManager::setGeocodeContext(Context::Type::Bing), 0);
}

} // namespace Testing
