#pragma once

#include "KTCore/Errors.h"
#include "KTNav/address/AddressManager.h"
#include "KTNav/route/Route.h"
#include "KTNetwork/HTTPRequest.h"
#include "tests/support/LocalServices.h"
#include "tests/support/nav/NavFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace Testing {

using Request = KTCore::ObjectRef<KTNetwork::HTTPRequest>;
using Texts = std::vector<std::string>;

/// The document without its declaration and without the white space between and around its tags.
std::string compact(std::string_view xml);
/// The compacted body of a request.
std::string bodyOf(KTNetwork::HTTPRequest* request);
/// Empty when the request has no such header.
std::string headerOf(KTNetwork::HTTPRequest* request, const char* name);
/// A finished request with this reply.
Request answered(std::string_view reply, int status = KTNetwork::HTTPRequest::kStatusOK);

KTNav::AddressList stopsAt(std::initializer_list<KTNav::GeoPoint> points);
/// Each address in one line, with its name.
Texts linesOf(const KTNav::AddressResults& results);
/// Such as "turn left onto Elm St" or "keep right onto Oak Ave toward Reno, silent".
std::string describe(const KTNav::Maneuver& maneuver);
Texts describe(const KTNav::Route::ManeuverList& maneuvers);

MATCHER_P2(IsAt, latitude, longitude, "") {
    *result_listener << arg.getLatitude() << ", " << arg.getLongitude();
    return std::abs(arg.getLatitude() - latitude) < 5e-6 && std::abs(arg.getLongitude() - longitude) < 5e-6;
}

/// Receives the answers of queued address queries.
struct Listener {
    KTNav::AddressManager::ResultDelegate delegate() { return {this, &Listener::onResults}; }
    void onResults(int code, KTNav::AddressResults* found);
    /// Runs the main loop until one more answer has come, and gives its code.
    int await();

    std::vector<int> codes;
    KTNav::AddressResults results;
    bool alwaysOnMainThread = true;
    size_t awaited = 0;
};

/// The network and the address manager running, without a search or geocode provider.
class ProviderFixture : public NavFixture {
protected:
    explicit ProviderFixture(std::string_view configuration = {});
    ~ProviderFixture() override;

    void set(const char* group, const char* key, const std::string& value);
    void restartAddressManager();
};

/// As a fixture's first base: the services are there before the libraries are configured, and until they have stopped.
struct WithServices {
    LocalServices services;
};

/// The same with the local services and, as in the application, Bing for search and geocoding.
/// The city database is not downloaded unless a test asks for a version.
class OnlineFixture : protected WithServices, public ProviderFixture {
protected:
    OnlineFixture();
};

} // namespace Testing
