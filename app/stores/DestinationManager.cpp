#include "app/stores/DestinationManager.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/system/Console.h"
#include "KTCore/system/Platform.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationFile.h"
#include "app/stores/XMLFile.h"

using KTCore::File;
using KTCore::String;
using KTNav::Address;

namespace {

constexpr const char* DestinationsFilename = "Destinations.xml";

std::unique_ptr<DestinationManager> g_instance;
StoredXMLFile g_file(DestinationsFilename);

void announce(AppEvent event, const Destination* destination) {
    KTCore::EventManager::broadcastEvent(event, KTCore::toParam(destination));
}

/// The next save drops whatever could not be read, so the user keeps a copy, and every earlier copy too.
void setDamagedFileAside(const std::string& contents) {
    for (int number = 1;; ++number) {
        const KTCore::Path copy(File::Root::Documents,
                                String::formatted("%s.damaged-%d", DestinationsFilename, number));
        const std::optional<std::string> earlier = File::readContents(copy);
        if (earlier == contents) {
            return;
        }
        if (!earlier) {
            const bool copied = KTCore::AtomicFile::replace(copy, contents) == KTCore::ERROR_NONE;
            KTCore::Console::printError("App", "Couldn't read all of %s; %s %s.", DestinationsFilename,
                                        copied ? "it was copied to" : "nor could it be copied to", copy.getName());
            return;
        }
    }
}

bool beginsLike(const Address& stored, const Address& typed) {
    for (const auto field : {&Address::getPostalCode, &Address::getCity, &Address::getState, &Address::getStreet}) {
        const char* prefix = (typed.*field)();
        if (*prefix && String::nicmp((stored.*field)(), prefix) != 0) {
            return false;
        }
    }
    return true;
}

/// The texts that two equal destinations have in common, folded as equality folds them: destinations with other keys
/// are never equal. Holds while the addresses stay as they are, so only for the length of a load.
std::string equalityKey(const Address& address) {
    std::string key;
    for (const auto field : {&Address::getName, &Address::getCity, &Address::getStreet, &Address::getPhoneNumber}) {
        for (const char* character = (address.*field)(); *character; ++character) {
            key += *character >= 'A' && *character <= 'Z' ? static_cast<char>(*character - 'A' + 'a') : *character;
        }
        key += '\0';
    }
    return key;
}

bool isUnsaved(const Destination& destination) {
    return !destination.isSaved() && !destination.isFavorite() && !destination.isParkingSpot();
}

} // namespace

int DestinationManager::initialize() {
    g_instance.reset(new DestinationManager());
    g_instance->loadState();
    return KTCore::ERROR_NONE;
}

void DestinationManager::shutdown() {
    if (g_instance) {
        g_instance->saveState();
        g_instance.reset();
    }
}

DestinationManager* DestinationManager::get() {
    return g_instance.get();
}

void DestinationManager::loadState() {
    const std::optional<std::string> contents = g_file.read();
    if (!contents) {
        return;
    }
    KTCore::MemoryStream stream(*contents);
    m_loading = true;
    // Each record is looked for among those with its key only, so that a long file loads in linear time.
    std::unordered_map<std::string, std::vector<Destination*>> loaded;
    const auto findOrAdd = [this, &loaded](Destination* destination) {
        std::vector<Destination*>& alike = loaded[equalityKey(*destination->getAddress())];
        for (Destination* stored : alike) {
            if (*stored == *destination) {
                return stored;
            }
        }
        return alike.emplace_back(store(destination));
    };
    const bool complete =
        DestinationFile::read(stream, DestinationsFilename, [&](const DestinationFile::Record& record) {
            Destination* stored = findOrAdd(record.destination);
            if (record.isHome && !m_home) {
                setHomeDestination(stored);
            }
            if (record.isOrigin && !m_origin) {
                setOrigin(stored);
            }
        });
    m_loading = false;
    if (!complete) {
        setDamagedFileAside(*contents);
    }
}

int DestinationManager::saveState() const {
    std::vector<DestinationFile::Record> records;
    for (const Destination::Ref& destination : m_destinations) {
        records.push_back({destination, destination == m_home, destination == m_origin});
    }
    const int result =
        g_file.replace([&records](KTCore::XMLWriter& writer) { DestinationFile::write(writer, records); });
    if (result != KTCore::ERROR_NONE) {
        KTCore::EventManager::broadcastEvent(EVENT_SAVE_FAILED, static_cast<long>(SavedData::Destinations));
    }
    return result;
}

Destination* DestinationManager::findOrAddDestination(Destination* destination) {
    if (Destination* stored = findDestination(*destination->getAddress())) {
        return stored;
    }
    return store(destination);
}

Destination* DestinationManager::store(Destination* destination) {
    m_destinations.add(destination);
    destination->m_managed = true;
    if (destination->m_id.isEmpty()) {
        destination->m_id = KTCore::createUUID();
    }
    if (!m_loading) {
        announce(EVENT_DESTINATION_ADDED, destination);
    }
    return destination;
}

Destination* DestinationManager::findDestination(const Address& address) const {
    return findFirst([&address](const Destination& stored) { return stored == address; });
}

Destination* DestinationManager::findDestination(const KTNav::GeoPoint& point) const {
    return findFirst([&point](const Destination& stored) {
        return stored.getPoint().compare(point, Destination::kSamePlaceMetres);
    });
}

void DestinationManager::removeDestination(Destination* destination) {
    if (!destination || !destination->isManaged()) {
        return;
    }
    const Destination::Ref removed = destination;
    dropRoles(removed);
    removed->m_managed = false;
    removed->setSaved(false);
    removed->setFavorite(false);
    m_destinations.remove(removed);
    announce(EVENT_DESTINATION_REMOVED, removed);
}

void DestinationManager::removeUnsavedDestinations() {
    for (const Destination::Ref& removed : query(isUnsaved)) {
        dropRoles(removed);
        removed->m_managed = false;
        announce(EVENT_DESTINATION_REMOVED, removed);
        m_destinations.remove(removed);
    }
    saveState();
}

void DestinationManager::removeAllDestinations() {
    setHomeDestination(nullptr);
    setOrigin(nullptr);
    for (const Destination::Ref& removed : DestinationList(m_destinations)) {
        removed->m_managed = false;
        announce(EVENT_DESTINATION_REMOVED, removed);
    }
    m_destinations.clear();
    saveState();
}

void DestinationManager::dropRoles(const Destination* destination) {
    if (m_home == destination) {
        setHomeDestination(nullptr);
    }
    if (m_origin == destination) {
        setOrigin(nullptr);
    }
}

Destination* DestinationManager::toStored(Destination* destination) {
    return destination && !destination->isManaged() ? findOrAddDestination(destination) : destination;
}

void DestinationManager::setHomeDestination(Destination* destination) {
    m_home = toStored(destination);
    if (!m_loading) {
        announce(EVENT_HOME_DESTINATION_CHANGED, m_home);
    }
}

void DestinationManager::setOrigin(Destination* destination) {
    if (m_origin != destination) {
        m_origin = toStored(destination);
        announce(EVENT_ORIGIN_CHANGED, m_origin);
    }
}

Destination* DestinationManager::findFirst(const Filter& matches) const {
    for (const Destination::Ref& destination : m_destinations) {
        if (matches(*destination)) {
            return destination;
        }
    }
    return nullptr;
}

DestinationList DestinationManager::query(const Filter& matches) const {
    DestinationList found;
    for (const Destination::Ref& destination : m_destinations) {
        if (matches(*destination)) {
            found.add(destination);
        }
    }
    return found;
}

DestinationList DestinationManager::queryRecentDestinations() const {
    DestinationList found = m_destinations;
    found.sort(Destination::SortProc_MostRecent);
    return found;
}

DestinationList DestinationManager::queryMostUsedDestinations() const {
    DestinationList found = query([](const Destination& stored) { return stored.getUsageCount() > 0; });
    found.sort(Destination::SortProc_MostUsed);
    return found;
}

DestinationList DestinationManager::queryFavoriteDestinations() const {
    return query(&Destination::isFavorite);
}

DestinationList DestinationManager::querySavedDestinations() const {
    return query(&Destination::isSaved);
}

DestinationList DestinationManager::queryParkingSpotDestinations() const {
    return query(&Destination::isParkingSpot);
}

DestinationList DestinationManager::queryDestinationsMatchingAddress(const Address& address) const {
    return query([&address](const Destination& stored) { return beginsLike(*stored.getAddress(), address); });
}
