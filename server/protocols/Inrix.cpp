#include "server/base/Digests.h"
#include "server/protocols/Protocols.h"
#include "server/protocols/Wire.h"
#include "server/tiles/TileRenderer.h"

namespace Services {
namespace {

constexpr std::chrono::minutes kTokenLife(60);

enum class Status { Ok = 0, BadSignature = 41, BadDevice = 42, BadToken = 43 };

std::string timeText(Time time) {
    return formatTime("%Y-%m-%dT%H:%M:%SZ", time);
}

/// Keeps no state: a device identifier and a token each carry what they stand for, under the server's seal.
class InrixService {
public:
    explicit InrixService(const Sources& sources)
        : m_sources(sources), m_vendor(sources.settings.value("Inrix", "VendorId")),
          m_secret(sources.settings.value("Inrix", "MobileToken")) {}

    Response answer(const Request& request) const {
        const Fields form = Fields::fromForm(request.body);
        const std::string& action = form["Action"];
        if (action == "Mobile.Tile") {
            return tile(form);
        }
        pugi::xml_document reply;
        const pugi::xml_node root = reply.append_child("Inrix");
        const Status status = perform(action, form, request.origin, root);
        addAttribute(root, "statusId", std::to_string(static_cast<int>(status)));
        addAttribute(root, "statusText", status == Status::Ok ? "" : "refused");
        addAttribute(root, "createdDate", timeText(std::chrono::system_clock::now()));
        return xmlResponse(reply);
    }

private:
    Status perform(const std::string& action, const Fields& form, const std::string& origin,
                   pugi::xml_node root) const {
        if (action == "Mobile.Device.Register") {
            return registerDevice(form, root);
        }
        if (action == "Mobile.Device.Auth") {
            return authenticate(form, origin, root);
        }
        if (action == "Mobile.Incidents.Box") {
            return hasToken(form) ? listIncidents(form, root) : Status::BadToken;
        }
        if (action == "Mobile.Send.PHS") {
            return hasToken(form) ? Status::Ok : Status::BadToken;
        }
        throw HttpError(kBadRequest, "no such action: " + action);
    }

    Status registerDevice(const Fields& form, pugi::xml_node root) const {
        if (!isSigned(form,
                      {form["HardwareId"], form["AppVersion"], form["DeviceModel"], form["SystemVersion"], m_secret})) {
            return Status::BadSignature;
        }
        addElement(root, "DeviceID", sealed("device", form["HardwareId"]));
        return Status::Ok;
    }

    Status authenticate(const Fields& form, const std::string& origin, pugi::xml_node root) const {
        const std::optional<std::string> hardware = unsealed("device", form["DeviceId"]);
        if (!hardware || !isSigned(form, {form["DeviceId"], *hardware})) {
            return Status::BadDevice;
        }
        const std::string expiry = timeText(std::chrono::system_clock::now() + kTokenLife);
        pugi::xml_node response = root.append_child("AuthResponse");
        addAttribute(addElement(response, "AuthToken", sealed("token", expiry)), "expiry", expiry);
        const pugi::xml_node paths = response.append_child("ServerPaths");
        for (const auto& service : {std::pair("Mobile", "/inrix/mobile"), std::pair("TTS", "/inrix/tiles")}) {
            const pugi::xml_node path = addElement(paths, "ServerPath", origin + service.second);
            addAttribute(path, "Type", service.first);
            addAttribute(path, "Region", "NA");
        }
        return Status::Ok;
    }

    Status listIncidents(const Fields& form, pugi::xml_node root) const {
        const Box box = Box::of(Line{pointFrom(form["Corner1"]), pointFrom(form["Corner2"])});
        pugi::xml_node list = root.append_child("Incidents");
        const Time now = std::chrono::system_clock::now();
        for (const Incident& incident : m_sources.world.traffic.incidents) {
            if (box.contains(incident.point) && !incident.hasEnded(now)) {
                const pugi::xml_node element = list.append_child("Incident");
                addAttribute(element, "severity", std::to_string(incident.severity));
                addAttribute(element, "latitude", degreesText(incident.point.lat));
                addAttribute(element, "longitude", degreesText(incident.point.lon));
                addAttribute(element, "eventCode", std::to_string(incident.eventCode));
                addAttribute(element, "startTime", timeText(incident.began));
                addElement(element, "FullDesc", incident.text);
            }
        }
        return Status::Ok;
    }

    /// These tiles lie over those of DDS, so they share their projection.
    Response tile(const Fields& form) const {
        if (!hasToken(form)) {
            throw HttpError(kForbidden, "the token is not valid");
        }
        const Scale scale{Projection::Ellipsoidal,
                          wholeNumberFrom(form["Zoom"], Scale::kLowestZoom, Scale::kHighestZoom)};
        return Response::png(m_sources.tiles.png(View::around(pointFrom(form["Center"]), scale), TileStyle::Traffic));
    }

    bool isSigned(const Fields& form, const std::vector<std::string>& values) const {
        std::string text = m_vendor;
        for (const std::string& value : values) {
            text += '|' + value;
        }
        return form["VendorId"] == m_vendor && sameSecret(form["token"], hexadecimal(sha1(lowerCase(text))));
    }

    bool hasToken(const Fields& form) const {
        // Clients read times to the minute, so they may use a token that much longer.
        const Time now = std::chrono::system_clock::now() - std::chrono::minutes(1);
        return unsealed("token", form["Token"]).value_or("") >= timeText(now);
    }

    std::string sealed(const std::string& purpose, const std::string& text) const {
        return text + '.' + hexadecimal(sha1(purpose + '|' + text + '|' + m_secret));
    }

    std::optional<std::string> unsealed(const std::string& purpose, const std::string& seal) const {
        const std::string text = seal.substr(0, seal.rfind('.'));
        return sameSecret(seal, sealed(purpose, text)) ? std::optional(text) : std::nullopt;
    }

    const Sources& m_sources;
    std::string m_vendor;
    std::string m_secret;
};

} // namespace

void addInrix(Endpoints& endpoints, const Sources& sources) {
    endpoints.post("/inrix/",
                   [service = InrixService(sources)](const Request& request) { return service.answer(request); });
}

} // namespace Services
