#include "app/stores/PrefsManager.h"

#include <memory>

#include "KTAudio/AudioManager.h"
#include "KTCore/Errors.h"
#include "KTCore/event/EventListener.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/system/Console.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsFile.h"
#include "app/stores/XMLFile.h"

using KTCore::EventManager;
using KTCore::String;

namespace {

constexpr const char* PrefsFileName = "preferences.xml";
constexpr const char* kLogCategory = "PrefsManager";
constexpr int kDefaultVoiceVolume = 75;
/// Long enough that a slider dragged or a screen's burst of changes costs one write, short enough that little is lost
/// when the power goes.
constexpr int kSaveDelayMs = 1000;

/// Holds the save that a change asks for, and hears the libraries' settings that the file carries.
struct PendingSave {
    KTCore::ScopedTimer timer;
    KTCore::EventListener libraries;
};

std::unique_ptr<PrefValues> g_values;
/// False until the file has been read, because applying it makes the libraries send events of their own.
bool g_eventsEnabled = false;
StoredXMLFile g_file(PrefsFileName);
std::unique_ptr<PendingSave> g_pendingSave;

template <typename Name, typename Value>
using Table = PrefTable<Name, Value> PrefValues::*;

template <typename Name, typename Value>
auto* findEntry(Table<Name, Value> table, Name name) {
    return g_values ? ((*g_values).*table).find(name) : nullptr;
}

template <typename Name, typename Value>
Value getValue(Table<Name, Value> table, Name name) {
    const auto* entry = findEntry(table, name);
    return entry ? entry->value : Value();
}

template <typename Name, typename Value>
String getElement(Table<Name, Value> table, Name name) {
    const auto* entry = findEntry(table, name);
    return entry ? entry->element : "";
}

template <typename Name, typename Value>
void setValue(Table<Name, Value> table, PrefType type, Name name, const Value& value) {
    if (auto* entry = findEntry(table, name)) {
        const bool isChanged = !(entry->value == value);
        entry->value = value;
        if (isChanged && type != PrefType::Geopoint) {
            PrefsManager::saveSoon();
        }
    }
    if (g_eventsEnabled) {
        EventManager::broadcastEvent(EVENT_PREF_CHANGED, static_cast<long>(type), static_cast<long>(name));
    }
}

void applyDefaults(bool alternativeDefaults) {
    g_values->applyDefaults(alternativeDefaults);
    KTAudio::AudioManager::setCategoryVolume(KTAudio::Category::Voice, kDefaultVoiceVolume);
}

/// Starts after the file has been read, since applying it changes those settings.
void startHearingLibraries() {
    g_pendingSave = std::make_unique<PendingSave>();
    for (const int event :
         std::initializer_list<int>{KTNav::EVENT_UNIT_SYSTEM_CHANGED, KTNav::EVENT_VOICE_GUIDANCE_ENABLED_CHANGED,
                                    KTAudio::EVENT_CATEGORY_VOLUME_CHANGED}) {
        g_pendingSave->libraries.on(event, [] { PrefsManager::saveSoon(); });
    }
}

} // namespace

int PrefsManager::initialize(bool alternativeDefaults) {
    g_eventsEnabled = false;
    g_values = std::make_unique<PrefValues>();
    applyDefaults(alternativeDefaults);

    const std::optional<std::string> contents = g_file.read();
    KTCore::MemoryStream stream(contents.value_or(""));
    const bool damaged = contents && !PrefsFile::read(stream, *g_values);
    if (damaged) {
        KTCore::Console::print(kLogCategory, "Couldn't load %s, resetting to defaults.", PrefsFileName);
        applyDefaults(alternativeDefaults);
    }
    g_eventsEnabled = true;
    startHearingLibraries();
    EventManager::broadcastEvent(EVENT_PREFS_LOADED);
    return damaged ? KTCore::ERROR_FAILED : KTCore::ERROR_NONE;
}

void PrefsManager::shutdown() {
    saveState();
    g_pendingSave.reset();
    g_eventsEnabled = false;
    g_values.reset();
}

bool PrefsManager::isLoaded() {
    return g_values != nullptr;
}

void PrefsManager::saveState() {
    if (g_values) {
        EventManager::broadcastEvent(EVENT_PREFS_WILL_SAVE);
        if (g_file.replace([](KTCore::XMLWriter& writer) { PrefsFile::write(writer, *g_values); }) !=
            KTCore::ERROR_NONE) {
            EventManager::broadcastEvent(EVENT_SAVE_FAILED, static_cast<long>(SavedData::Preferences));
        }
        // What was changed while the file was written, by those who hear the announcement, is in it.
        if (g_pendingSave) {
            g_pendingSave->timer.stop();
        }
    }
}

void PrefsManager::saveSoon() {
    if (g_pendingSave && !g_pendingSave->timer.isRunning()) {
        g_pendingSave->timer.startOnce(kSaveDelayMs, [] { saveState(); });
    }
}

void PrefsManager::reset(bool alternativeDefaults) {
    if (g_values) {
        KTNav::setUnitSystem(KTNav::GeoMath::UnitSystem::Imperial);
        KTNav::GuidanceManager::enableVoice(true);
        applyDefaults(alternativeDefaults);
        saveState();
    }
}

bool PrefsManager::get(PrefBooleanName name) {
    return getValue(&PrefValues::booleans, name);
}

int PrefsManager::get(PrefIntegerName name) {
    return getValue(&PrefValues::integers, name);
}

float PrefsManager::get(PrefFloatName name) {
    return getValue(&PrefValues::floats, name);
}

String PrefsManager::get(PrefStringName name) {
    return getValue(&PrefValues::strings, name);
}

KTNav::GeoPoint PrefsManager::get(PrefGeopointName name) {
    return getValue(&PrefValues::points, name);
}

void PrefsManager::set(PrefBooleanName name, bool value) {
    if (const auto* entry = findEntry(&PrefValues::booleans, name); entry && entry->value != value) {
        setValue(&PrefValues::booleans, PrefType::Boolean, name, value);
    }
}

void PrefsManager::set(PrefIntegerName name, int value) {
    setValue(&PrefValues::integers, PrefType::Integer, name, value);
}

void PrefsManager::set(PrefFloatName name, float value) {
    setValue(&PrefValues::floats, PrefType::Float, name, value);
}

void PrefsManager::set(PrefStringName name, const String& value) {
    setValue(&PrefValues::strings, PrefType::String, name, value);
}

void PrefsManager::set(PrefGeopointName name, const KTNav::GeoPoint& value) {
    setValue(&PrefValues::points, PrefType::Geopoint, name, value);
}

String PrefsManager::getElementNameFromPrefType(PrefBooleanName name) {
    return getElement(&PrefValues::booleans, name);
}

String PrefsManager::getElementNameFromPrefType(PrefIntegerName name) {
    return getElement(&PrefValues::integers, name);
}

String PrefsManager::getElementNameFromPrefType(PrefStringName name) {
    return getElement(&PrefValues::strings, name);
}
