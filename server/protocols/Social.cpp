#include "server/accounts/SharedStore.h"
#include "server/protocols/Protocols.h"
#include "server/protocols/Wire.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace Services {
namespace {

using Json = nlohmann::json;

constexpr const char* kPurpose = "session";
constexpr std::chrono::seconds kSessionLife = std::chrono::days(60);
constexpr size_t kPlacesListed = 25;

constexpr const char* kCheckinTable = R"(
    create table if not exists checkins (
        id integer primary key, account integer references accounts, place_id text, place_name text, lat real, lon real,
        message text, created text)
)";

constexpr const char* kLogInForm =
    R"(<p>This is the social network of the local services. A new name makes a new member.</p>
<p><label>Name <input name="user" autofocus></label></p>
<p><label>Password <input name="password" type="password"></label></p>
<p><button>Log In</button> <button name="cancel" value="1">Cancel</button></p>)";

struct Spot {
    std::string id;
    std::string name;
    LatLon point;
};

Json jsonOf(const Spot& spot) {
    return {{"id", spot.id},
            {"name", spot.name},
            {"location", {{"latitude", spot.point.lat}, {"longitude", spot.point.lon}}}};
}

Response jsonResponse(const Json& json, int status = kOk) {
    return {status, "application/json", json.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

Response errorResponse(const std::string& type, const std::string& message) {
    return jsonResponse({{"error", {{"type", type}, {"message", message}}}}, kBadRequest);
}

/// One request to the social network. Its members are all friends of each other.
class Visit {
public:
    Visit(const Sources& sources, AccountStore& store, const Request& request)
        : m_sources(sources), m_store(store), m_request(request),
          m_fields(request.method == "POST" ? Fields::fromForm(request.body) : request.query) {
        store.database().execute(kCheckinTable);
    }

    Response showLogIn() {
        checkApplication();
        return logInPage("");
    }

    Response logIn() {
        checkApplication();
        if (m_fields.has("cancel")) {
            return backToApplication("error=access_denied&error_reason=user_denied");
        }
        const std::string name(trimmed(field("user")));
        const std::string& password = field("password");
        if (name.empty() || password.empty()) {
            return logInPage("Type a name and a password.");
        }
        const std::optional<Account> member =
            m_store.named(name) ? m_store.logIn(name, password) : m_store.create(name, password);
        if (!member) {
            return logInPage("That password is wrong.");
        }
        return backToApplication("access_token=" + newSession(*member) +
                                 "&expires_in=" + std::to_string(kSessionLife.count()));
    }

    Response callGraph() {
        const std::string& bearer = m_request.headers["Authorization"];
        const std::optional<Account> member =
            memberOf(bearer.empty() ? field("access_token") : bearer.substr(bearer.find(' ') + 1));
        if (!member) {
            return errorResponse("OAuthException", "The access token is not valid.");
        }
        const std::string& path = m_request.rest;
        if (path == "me") {
            return jsonResponse({{"id", member->id}, {"third_party_id", member->key}});
        }
        if (path == "me/permissions") {
            const Json granted = {{"publish_actions", 1}, {"friends_status", 1}, {"publish_checkins", 1}};
            return jsonResponse({{"data", Json::array({granted})}});
        }
        if (path == "oauth/access_token") {
            return jsonResponse({{"access_token", newSession(*member)}, {"expires_in", kSessionLife.count()}});
        }
        if (path == "search" && isOneOf(field("type"), {"place", "checkin"})) {
            return jsonResponse({{"data", field("type") == "place" ? places() : checkins()}});
        }
        const Place* place = m_sources.world.places.withId(field("place"));
        if (path == "me/checkins" && m_request.method == "POST" && place) {
            return jsonResponse({{"id", checkIn(*member, spotOf(*place))}});
        }
        return errorResponse("GraphMethodException", "Unsupported request.");
    }

    Response publish() {
        const std::optional<Account> member = memberOf(field("token"));
        if (!member || field("appID") != applicationId()) {
            throw HttpError(kForbidden, "the access token is not valid");
        }
        const Spot spot{field("placeID"), field("name"), pointFrom(field("lat"), field("lon"))};
        if (field("action") == "checkin") {
            checkIn(*member, spot);
        }
        return {};
    }

private:
    /// From the form, else from the address.
    const std::string& field(std::string_view name) const {
        return m_fields.has(name) ? m_fields[name] : m_request.query[name];
    }

    std::string applicationId() const { return m_sources.settings.value("facebook", "appid"); }

    /// A token goes only to an address whose scheme belongs to the application.
    void checkApplication() const {
        const std::string& address = field("redirect_uri");
        const std::string scheme = address.substr(0, address.find(':'));
        if (field("client_id") != applicationId() || scheme.find(applicationId()) == scheme.npos ||
            scheme.find('/') != scheme.npos || address.find_first_of("\r\n#") != address.npos) {
            throw HttpError(kBadRequest, "unknown application");
        }
    }

    /// The form is posted to the page's own address, which carries the application's parameters.
    static Response logInPage(const std::string& notice) {
        return Response::page("Log in",
                              "<p><b>" + notice + "</b></p>\n<form method=\"post\">" + kLogInForm + "</form>");
    }

    Response backToApplication(const std::string& outcome) const {
        Response response = Response::text("", kFound);
        const std::string state = field("state").empty() ? "" : "&state=" + percentEncoded(field("state"));
        response.headers["Location"] = field("redirect_uri") + '#' + outcome + state;
        return response;
    }

    std::string newSession(const Account& member) {
        return m_store.issueTicket(kPurpose, member.id, std::chrono::system_clock::now() + kSessionLife);
    }

    std::optional<Account> memberOf(const std::string& token) {
        return m_store.withId(m_store.subjectOfTicket(kPurpose, token).value_or(""));
    }

    Spot spotOf(const Place& place) const {
        return {m_sources.world.places.idOf(place), place.name, place.address.point};
    }

    Json places() const {
        const PlaceQuery query{.centre = pointFrom(field("center")),
                               .radiusMetres = numberFrom(field("distance")),
                               .count = kPlacesListed};
        Json list = Json::array();
        for (const Place* place : m_sources.world.places.find(query).places) {
            list.push_back(jsonOf(spotOf(*place)));
        }
        return list;
    }

    Json checkins() {
        enum Column { kId, kMemberId, kMemberName, kPlaceId, kPlaceName, kLat, kLon, kMessage, kCreated };
        Json list = Json::array();
        for (const Database::Row& row : m_store.database().query(
                 "select checkins.id, account, name, place_id, place_name, lat, lon, message, created from checkins "
                 "join accounts on accounts.id = account order by checkins.id desc limit 50")) {
            list.push_back({{"id", row[kId]},
                            {"from", {{"id", row[kMemberId]}, {"name", row[kMemberName]}}},
                            {"place", jsonOf({row[kPlaceId], row[kPlaceName], pointFrom(row[kLat], row[kLon])})},
                            {"message", row[kMessage]},
                            {"created_time", row[kCreated]}});
        }
        return list;
    }

    /// Returns the check-in's id.
    std::string checkIn(const Account& member, const Spot& spot) {
        return m_store.database().query("insert into checkins values (null, ?, ?, ?, ?, ?, ?, ?) returning id",
                                        {member.id, spot.id, spot.name, degreesText(spot.point.lat),
                                         degreesText(spot.point.lon), field("message"),
                                         formatTime("%Y-%m-%dT%H:%M:%S+0000", std::chrono::system_clock::now())})[0][0];
    }

    const Sources& m_sources;
    AccountStore& m_store;
    const Request& m_request;
    Fields m_fields;
};

} // namespace

void addSocial(Endpoints& endpoints, const Sources& sources) {
    const auto shared = std::make_shared<SharedStore>(sources.dataDirectory / "social.sqlite3");
    const auto handler = [&sources, shared](Response (Visit::*operation)()) -> Handler {
        return [&sources, shared, operation](const Request& request) {
            return shared->use([&](AccountStore& store) { return (Visit(sources, store, request).*operation)(); });
        };
    };
    endpoints.get("/social/dialog/oauth", handler(&Visit::showLogIn));
    endpoints.post("/social/dialog/oauth", handler(&Visit::logIn));
    endpoints.get("/social/graph/", handler(&Visit::callGraph));
    endpoints.post("/social/graph/", handler(&Visit::callGraph));
    endpoints.post("/publish", handler(&Visit::publish));
}

} // namespace Services
