#include "app/core/guidance/RouteFiles.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/system/Console.h"
#include "app/stores/AppEvents.h"

#include <cmath>

namespace RouteFiles {
namespace {

using KTCore::ERROR_NONE;
using KTCore::File;

constexpr File::Root kRoot = File::Root::Caches;

void save(const char* name, const KTNav::Route& route, const char* sessionId) {
    KTCore::AtomicFile file;
    if (file.open(kRoot, name) == ERROR_NONE && route.serializeTo(&file) == ERROR_NONE) {
        file.writeString(sessionId ? sessionId : "");
        // Last, where a reader that does not know it stops before it; a route that reaches its destination is
        // stored as it always was.
        if (route.getMetresShortOfDestination() > 0) {
            file.writeFloat(static_cast<float>(route.getMetresShortOfDestination()));
        }
        if (file.commit() == ERROR_NONE) {
            return;
        }
    }
    KTCore::Console::printError("App", "Couldn't write %s; the previous file stays.", name);
    KTCore::EventManager::broadcastEvent(EVENT_SAVE_FAILED, static_cast<long>(SavedData::Route));
}

} // namespace

bool exists(const char* name) {
    return File::doesExist(kRoot, name);
}

std::optional<Contents> load(const char* name) {
    File file;
    if (file.openRead(kRoot, name) != ERROR_NONE) {
        return std::nullopt;
    }
    Contents contents{KTCore::makeRef<KTNav::Route>(), {}};
    if (contents.route->serializeFrom(&file, false) != ERROR_NONE) {
        KTCore::Console::printError("App", "%s is damaged; it cannot be resumed.", name);
        return std::nullopt;
    }
    if (!file.readString(contents.sessionId)) {
        contents.sessionId = "";
    }
    float metresShort = 0;
    if (file.readFloat(metresShort) && std::isfinite(metresShort) && metresShort > 0) {
        contents.route->setMetresShortOfDestination(metresShort);
    }
    return contents;
}

void saveCurrent(const KTNav::Route& route, const char* sessionId, int passedStops) {
    KTCore::ObjectRef<KTNav::Route> rest;
    if (passedStops > 0 && passedStops < route.getWaypointCount()) {
        const int lastPassed = route.getWaypoint(passedStops - 1).getManeuverIndex();
        rest.consume(KTNav::Route::createSubRoute(&route, lastPassed, KTNav::Route::kLastManeuver));
    }
    save(kCurrent, rest.isNull() ? route : *rest, sessionId);
}

void saveLast(const KTNav::Route& route, const char* sessionId) {
    save(kLast, route, sessionId);
}

void retireCurrent() {
    File::rename(kRoot, kCurrent, kRoot, kLast);
}

void discardCurrent() {
    File::unlink(kRoot, kCurrent);
}

void discardLast() {
    File::unlink(kRoot, kLast);
}

} // namespace RouteFiles
