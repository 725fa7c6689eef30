#pragma once

#include "KTNav/route/Route.h"

#include <optional>

/// The two routes that are kept among the caches: a route in its stored form, then its guidance session's identifier,
/// then, only for a route that ends short of a destination that no road reaches, how far short it ends (a float, in
/// metres).
namespace RouteFiles {

/// The route being guided. When it is there at launch, the application ended while it was guiding.
inline constexpr const char* kCurrent = "current.route";
/// The route of the guidance that ended last.
inline constexpr const char* kLast = "last.route";

struct Contents {
    KTCore::ObjectRef<KTNav::Route> route;
    /// Empty when the file has none.
    KTCore::String sessionId;
};

bool exists(const char* name);
/// Nothing when the file is missing or damaged.
std::optional<Contents> load(const char* name);
/// A failure leaves the former file. The identifier may be null. The stored route begins after the first
/// `passedStops` stops, where the car went on from the last of them, so that every stop that it keeps is still ahead.
void saveCurrent(const KTNav::Route& route, const char* sessionId, int passedStops = 0);
void saveLast(const KTNav::Route& route, const char* sessionId);
/// Makes the current route, if there is one, the last.
void retireCurrent();
void discardCurrent();
void discardLast();

} // namespace RouteFiles
