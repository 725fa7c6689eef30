#include "KTNav/address/AddressManager.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/address/AddressTask.h"
#include "KTNav/address/CategoryTable.h"
#include "KTNav/address/DatabaseContext.h"
#include "KTNav/address/GeocodeContext.h"
#include "KTNav/address/ProviderSlot.h"
#include "KTNav/address/SearchContext.h"
#include "KTNav/address/StateTable.h"
#include "KTNav/location/LocationManager.h"

#include <atomic>
#include <utility>

namespace KTNav {

namespace {

using KTCore::ERROR_NO_CONTEXT;
using KTCore::ERROR_NONE;

/// What exists between initialize() and shutdown().
class Service {
public:
    explicit Service(const KTCore::Config& config) : states(config.getGroup("StateAbbreviations")) {
        queue.setMaxThreads(1);
    }

    /// Replaces the provider of one kind. A provider that fails to start is dropped.
    template <typename Provider>
    int install(ProviderSlot<Provider>& slot, Context::Type type) {
        if (slot.holds(type)) {
            return ERROR_NONE;
        }
        slot.clear();
        if (type == Context::Type::None) {
            return ERROR_NONE;
        }
        const KTCore::ObjectRef<Provider> provider = KTCore::adoptRef(Provider::alloc(type));
        const int result = provider ? start(*provider) : KTCore::ERROR_FAILED;
        if (result == ERROR_NONE) {
            slot.replace(provider);
        } else if (provider) {
            provider->shutdown();
        }
        updateCaps();
        return result;
    }

    const StateTable states;
    ProviderSlot<SearchContext> searcher;
    ProviderSlot<GeocodeContext> geocoder;
    ProviderSlot<DatabaseContext> database;
    CategoryTable categories;
    KTCore::TaskQueue queue;
    std::atomic<int> caps = 0;
    std::atomic<int> thumbnailWidth = 0;
    std::atomic<int> thumbnailHeight = 0;
    /// A delegate that hears of its cancellation at shutdown must not queue another query.
    bool stopping = false;

private:
    int start(SearchContext& provider) {
        provider.setConfig(getConfig());
        const int result = provider.initialize(getConfig());
        // The generic search has no categories, and leaves those of the provider before it in place.
        if (result != ERROR_NONE || provider.getType() == Context::Type::GenericSearch) {
            return result;
        }
        return loadCategories(provider);
    }

    int start(GeocodeContext& provider) {
        provider.setConfig(getConfig());
        return provider.initialize(getConfig());
    }

    int start(DatabaseContext& provider) { return provider.initialize(getConfig()); }

    int loadCategories(SearchContext& provider) {
        bool failed = false;
        do {
            categories = CategoryTable();
            const auto stream = KTCore::adoptRef(provider.openCategoryStream());
            if (!stream) {
                return KTCore::ERROR_FILE_ACCESS;
            }
            failed = !categories.read(stream);
        } while (provider.categoryStreamResults(failed, categories.getVersion()));
        return failed ? KTCore::ERROR_XML_PARSE : ERROR_NONE;
    }

    void updateCaps() {
        const KTCore::ObjectRef<GeocodeContext> currentGeocoder = geocoder.get();
        const int current = (searcher.get() ? AddressCaps::kSearch : 0) |
                            (currentGeocoder ? currentGeocoder->getCaps() : 0) |
                            (database.get() ? AddressCaps::kDatabase : 0);
        const int previous = caps.exchange(current);
        if (current != previous) {
            KTCore::EventManager::broadcastEvent(EVENT_ADDRESS_CAPS_CHANGED, current, previous);
        }
    }
};

/// Not destroyed at exit, when the threads and the run loop behind its queue may be gone.
Service* g_service = nullptr;

template <typename Provider>
using Slot = ProviderSlot<Provider> Service::*;

template <typename Provider>
KTCore::ObjectRef<Provider> installed(Slot<Provider> slot) {
    return g_service ? (g_service->*slot).get() : KTCore::ObjectRef<Provider>();
}

/// Queues a task for a provider, in place of the pending task of the same delegate.
template <typename Provider>
int enqueueTask(Slot<Provider> slot, const KTCore::ObjectRef<AddressTask>& task) {
    if (!installed(slot) || g_service->stopping) {
        return ERROR_NO_CONTEXT;
    }
    // The filter of a delegate that is bound to nothing would match every caller's tasks.
    if (!task->getResultDelegate().isNull()) {
        AddressManager::cancel(task->getResultDelegate(), false);
    }
    return g_service->queue.enqueueLast(task);
}

GeoPoint nearestToUser(const AddressResults& places) {
    const GeoPoint here = LocationManager::copyActivePoint();
    GeoPoint nearest = places.first()->getPoint();
    for (const Address* place : places) {
        if (place->getPoint().calcDistance(here) < nearest.calcDistance(here)) {
            nearest = place->getPoint();
        }
    }
    return nearest;
}

} // namespace

int AddressManager::initialize(KTCore::Config* config) {
    shutdown();
    g_service = new Service(*config);
    g_service->install(g_service->database, Context::Type::Internal);
    return ERROR_NONE;
}

int AddressManager::shutdown() {
    if (g_service && !g_service->stopping) {
        g_service->stopping = true;
        g_service->queue.cancel(true);
        g_service->searcher.clear();
        g_service->geocoder.clear();
        g_service->database.clear();
        delete std::exchange(g_service, nullptr);
    }
    return ERROR_NONE;
}

int AddressManager::setSearchContext(Context::Type type) {
    return g_service ? g_service->install(g_service->searcher, type) : ERROR_NO_CONTEXT;
}

int AddressManager::setGeocodeContext(Context::Type type) {
    return g_service ? g_service->install(g_service->geocoder, type) : ERROR_NO_CONTEXT;
}

int AddressManager::getCaps() {
    return g_service ? g_service->caps.load() : 0;
}

AddressCategory* AddressManager::findCategory(const char* id) {
    return g_service && id ? g_service->categories.find(id) : nullptr;
}

unsigned AddressManager::getCategoryFileVersion(KTCore::Stream* stream) {
    CategoryTable table;
    return stream && table.read(stream) ? table.getVersion() : 0;
}

KTCore::Vector2i AddressManager::getPreferedThumbnailSize() {
    return g_service ? KTCore::Vector2i(g_service->thumbnailWidth, g_service->thumbnailHeight) : KTCore::Vector2i();
}

void AddressManager::setPreferedThumbnailSize(KTCore::Vector2i size) {
    if (g_service) {
        g_service->thumbnailWidth = size.x;
        g_service->thumbnailHeight = size.y;
    }
}

const char* AddressManager::stateNameToStateAbbreviation(const char* name) {
    return g_service ? g_service->states.abbreviationOf(name) : nullptr;
}

const char* AddressManager::stateAbbreviationToStateName(const char* abbreviation) {
    return g_service ? g_service->states.nameOf(abbreviation) : nullptr;
}

int AddressManager::search(const char* text, AddressCategory* category, int startIndex, const GeoPoint& center,
                           const ResultDelegate& delegate) {
    return enqueueTask(&Service::searcher,
                       KTCore::makeRef<AddressSearchTask>(text, category, startIndex, center, delegate));
}

int AddressManager::reverseGeocode(const GeoPoint& point, const ResultDelegate& delegate) {
    return enqueueTask(&Service::geocoder, KTCore::makeRef<AddressReverseGeocodeTask>(point, delegate));
}

int AddressManager::geocode(const Address* address, const ResultDelegate& delegate) {
    return enqueueTask(&Service::geocoder, KTCore::makeRef<AddressGeocodeTask>(address, delegate));
}

int AddressManager::geocode(const char* text, const ResultDelegate& delegate) {
    return enqueueTask(&Service::geocoder, KTCore::makeRef<AddressGeocodeTask>(text, delegate));
}

int AddressManager::queryCities(const char* prefix, const char* country, const char* state, int maxCount,
                                const ResultDelegate& delegate) {
    return enqueueTask(&Service::database,
                       KTCore::makeRef<AddressQueryCitiesTask>(prefix, country, state, maxCount, delegate));
}

int AddressManager::queryPostalCodes(const char* prefix, const char* country, int maxCount,
                                     const ResultDelegate& delegate) {
    return enqueueTask(&Service::database,
                       KTCore::makeRef<AddressQueryPostalCodesTask>(prefix, country, maxCount, delegate));
}

int AddressManager::search(const char* text, AddressCategory* category, int startIndex, const GeoPoint& center,
                           AddressResults* results) {
    const auto searcher = installed(&Service::searcher);
    if (!searcher) {
        return ERROR_NO_CONTEXT;
    }
    results->center = center;
    results->startIndex = startIndex;
    return searcher->search(text, category, startIndex, center, results);
}

int AddressManager::search(const char* text, AddressCategory* category, int startIndex, const char* place,
                           AddressResults* results) {
    AddressResults places;
    if (const int result = geocode(place, &places); result != ERROR_NONE) {
        return result;
    }
    if (places.isEmpty()) {
        return KTCore::ERROR_PLACE_NOT_FOUND;
    }
    return search(text, category, startIndex, nearestToUser(places), results);
}

int AddressManager::reverseGeocode(const GeoPoint& point, AddressResults* results) {
    const auto geocoder = installed(&Service::geocoder);
    return geocoder ? geocoder->reverseGeocode(point, results) : ERROR_NO_CONTEXT;
}

int AddressManager::geocode(const Address* address, AddressResults* results) {
    const auto geocoder = installed(&Service::geocoder);
    return geocoder ? geocoder->geocode(address, results) : ERROR_NO_CONTEXT;
}

int AddressManager::geocode(const char* text, AddressResults* results) {
    const auto geocoder = installed(&Service::geocoder);
    return geocoder ? geocoder->geocode(text, results) : ERROR_NO_CONTEXT;
}

int AddressManager::queryCities(const char* prefix, const char* country, const char* state, int maxCount,
                                AddressResults* results) {
    const auto database = installed(&Service::database);
    return database ? database->queryCities(prefix, country, state, maxCount, results) : ERROR_NO_CONTEXT;
}

int AddressManager::queryPostalCodes(const char* prefix, const char* country, int maxCount, AddressResults* results) {
    const auto database = installed(&Service::database);
    return database ? database->queryPostalCodes(prefix, country, maxCount, results) : ERROR_NO_CONTEXT;
}

int AddressManager::cancel(const KTCore::DelegateFilter& filter, bool wait) {
    if (g_service) {
        g_service->queue.cancel(AddressTaskFilter(filter), wait);
    }
    return ERROR_NONE;
}

bool AddressManager::isWaitingForResults(const KTCore::DelegateFilter& filter) {
    return g_service && g_service->queue.find(AddressTaskFilter(filter));
}

} // namespace KTNav
