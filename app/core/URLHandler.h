#pragma once

#include "KTCore/object/ObjectRef.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KTNav {
class Address;
}
namespace KTUI {
class Alert;
}
class Destination;

/// Carries out the commands that other programs send as links ("dest", "search", "navigateroute"), and writes the
/// links and texts with which a place is shared. Each of those is empty for a null destination. Main thread only.
class URLHandler {
public:
    static constexpr const char* kScheme = "quorvelgpsvelm";
    /// A longer link is refused whole.
    static constexpr size_t kLongestLinkBytes = 64 * 1024;

    /// Keeps a link that came before the application was ready, in place of an earlier one.
    void saveUrlToOpen(std::string url) { m_url = std::move(url); }
    bool hasUrl() const { return m_url.has_value(); }
    void openUrl();
    /// True when a destination was opened. A link that is not understood does nothing; one that is too long, or names
    /// a latitude or longitude off the globe, is refused with an alert, which takes the place of one still showing.
    bool openUrl(const std::string& url);

    /// Pairs are separated by "&" or ";", and malformed ones skipped. A value loses its outer quotes; "+" stays.
    static std::map<std::string, std::string> queryDictionary(std::string_view query);
    /// The stops of a "navigateroute" link, numbered from 1 on ("street1", "lat1", "lon1" …), up to the first number
    /// that has none of those three. Nothing is geocoded.
    static std::vector<KTCore::ObjectRef<KTNav::Address>> routeStops(const std::map<std::string, std::string>& query);

    /// A "dest" link without its scheme.
    static std::string urlForDest(const Destination* destination);
    static std::string mapsURLForDest(const Destination* destination);
    static std::string shareEmailSubjectForDest(const Destination* destination, bool fromMyPosition);
    /// Plain text, as the desktop's mail programs take it.
    static std::string shareEmailBodyForDest(const Destination* destination, bool fromMyPosition);
    static std::string shareTwitterTextForDest(const Destination* destination, bool fromMyPosition);

private:
    bool refuse(const char* reasonKey);

    std::optional<std::string> m_url;
    std::weak_ptr<KTUI::Alert> m_refusal;
};
