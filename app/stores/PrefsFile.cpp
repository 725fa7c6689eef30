#include "app/stores/PrefsFile.h"

#include "KTAudio/AudioManager.h"
#include "KTCore/file/FileCache.h"
#include "KTCore/string/Convert.h"
#include "KTCore/system/Console.h"
#include "KTCore/system/Version.h"
#include "KTCore/xml/XMLParser.h"
#include "KTNav/KTNav.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/route/Route.h"
#include "app/stores/PrefsManager.h"
#include "app/stores/XMLFile.h"

namespace PrefsFile {

using KTAudio::AudioManager;
using KTCore::Version;
using KTNav::GuidanceManager;
using KTNav::Route;
namespace Convert = KTCore::Convert;
namespace GeoMath = KTNav::GeoMath;

namespace {

/// Assumed for a file that states none.
constexpr Version PrefsMinVersion = Version::create(0, 3);
constexpr Version PrefsAutoRouteManualVersion = Version::create(0, 4);
constexpr Version PrefsMapOrientationVersion = Version::create(0, 5);
constexpr Version PrefsMaxVersion = PrefsMapOrientationVersion;

constexpr const char* kRootElement = "preferences";
constexpr const char* kRouteTypeElement = "RouteType";
constexpr const char* kVoiceGuidanceElement = "VoiceGuidance";
constexpr const char* kVoiceVolumeElement = "VoiceVolume";
constexpr const char* kUnitSystemElement = "UnitSystem";
constexpr const char* kMapCacheSizeElement = "MapCacheSize";

constexpr PrefIntegerName kMapStyles[] = {
    PrefIntegerName::BingMapStyle,
    PrefIntegerName::BingMapStyleNav,
    PrefIntegerName::DecartaMapStyle,
    PrefIntegerName::BingTrafficMapStyle,
    PrefIntegerName::DecartaTrafficMapStyle,
    PrefIntegerName::BingMapStyleExternal,
    PrefIntegerName::BingMapStyleNavExternal,
    PrefIntegerName::DecartaMapStyleExternal,
    PrefIntegerName::LocationMapStyle,
};

unsigned int getMapCacheSize() {
    return KTNav::getCache(KTNav::CacheType::Persistent)->getMaxSize();
}

class PrefsParser : public KTCore::XMLParser {
public:
    explicit PrefsParser(PrefValues& values) : m_values(values) {}

    Version getVersion() const { return m_version; }
    unsigned int getCacheSizeBytes() const { return m_cacheSizeBytes; }

private:
    enum ElementType { kIgnored = kDocument + 1, kRoot, kValue, kPoint, kCoordinate };

    int onStartElement(const char* name, const KTCore::Dictionary& attributes, int parentType) override {
        m_element = name;
        if (parentType == kDocument && isElement(name, kRootElement)) {
            if (attributes.contains(kVersionAttribute)) {
                m_version = Convert::stringToVersion(attributes.getString(kVersionAttribute));
            }
            return kRoot;
        }
        if (parentType == kRoot) {
            return startPreference(name);
        }
        return parentType == kPoint ? kCoordinate : kIgnored;
    }

    int startPreference(const char* name) {
        if (isElement(name, kRouteTypeElement)) {
            KTCore::Console::print("App", "onStartElement %s", kRouteTypeElement);
        }
        m_preference = name;
        const auto* point = m_values.points.findElement(name);
        if (point) {
            m_point = point->value;
        }
        return point ? kPoint : kValue;
    }

    bool onContent(int type, const char* text, int) override {
        if (type == kCoordinate) {
            readCoordinate(m_element, text, m_point);
        } else if (type == kValue && !readSetting(m_preference, text)) {
            readValue(m_preference, text);
        }
        return true;
    }

    bool onEndElement(int type) override {
        if (type == kPoint) {
            m_values.points.findElement(m_preference)->value = m_point;
        }
        return true;
    }

    bool readSetting(const char* element, const char* text) {
        if (isElement(element, kRouteTypeElement)) {
            m_values.integers[PrefIntegerName::RouteType] = static_cast<int>(Route::stringToType(text));
        } else if (isElement(element, kVoiceGuidanceElement)) {
            GuidanceManager::enableVoice(Convert::toBool(text));
        } else if (isElement(element, kVoiceVolumeElement)) {
            AudioManager::setCategoryVolume(KTAudio::Category::Voice, Convert::toInt32(text));
        } else if (isElement(element, kMapCacheSizeElement)) {
            m_cacheSizeBytes = static_cast<unsigned int>(Convert::toInt32(text));
        } else if (isElement(element, kUnitSystemElement)) {
            if (const auto system = GeoMath::stringToUnitSystem(text); system != GeoMath::UnitSystem::Unknown) {
                KTNav::setUnitSystem(system);
            }
        } else {
            return false;
        }
        return true;
    }

    void readValue(const char* element, const char* text) {
        if (auto* boolean = m_values.booleans.findElement(element)) {
            boolean->value = Convert::toBool(text);
        } else if (auto* integer = m_values.integers.findElement(element)) {
            integer->value = Convert::toInt32(text);
        } else if (auto* number = m_values.floats.findElement(element)) {
            number->value = Convert::toFloat(text);
        } else if (auto* string = m_values.strings.findElement(element)) {
            string->value = text;
        }
    }

    PrefValues& m_values;
    Version m_version = PrefsMinVersion;
    unsigned int m_cacheSizeBytes = getMapCacheSize();
    KTCore::String m_element;
    KTCore::String m_preference;
    KTNav::GeoPoint m_point;
};

/// A size that is not on offer must never reach the cache, which would drop the user's maps to meet it.
void applyMapCacheSize(unsigned int sizeBytes) {
    const auto& offered = PrefsManager::kMapCacheSizesBytes;
    const bool isOffered = std::ranges::find(offered, sizeBytes) != std::end(offered);
    KTNav::setCacheSize(isOffered ? sizeBytes : std::ranges::max(offered));
}

/// Avoiding freeways used to be a type of route, and is an option now.
void upgradeRouteType(PrefValues& values) {
    int& stored = values.integers[PrefIntegerName::RouteType];
    const auto type = static_cast<Route::Type>(stored);
    if (type == Route::Type::AvoidFreeways || type == Route::Type::NoFreeways) {
        stored = static_cast<int>(Route::Type::Fastest);
        values.booleans[PrefBooleanName::RouteAvoidFreeways] = true;
    }
}

void upgrade(PrefValues& values, Version version) {
    upgradeRouteType(values);
    if (KTNav::GeoPoint& position = values.points[PrefGeopointName::LastKnownPosition]; position == KTNav::GeoPoint()) {
        position = PrefValues::kDefaultPosition;
    }
    if (version < PrefsAutoRouteManualVersion) {
        values.booleans[PrefBooleanName::AutoRoutePreflight] = values.booleans[PrefBooleanName::RoutePreflight];
        values.booleans[PrefBooleanName::AutoRouteManual] = values.booleans[PrefBooleanName::RouteManual];
        values.booleans[PrefBooleanName::AutoRoutePedestrian] = values.booleans[PrefBooleanName::RoutePedestrian];
    }
    if (version < PrefsMapOrientationVersion) {
        for (const PrefIntegerName style : kMapStyles) {
            values.integers[style] = PrefValues::kNoMapStyle;
        }
    }
}

void writeValues(KTCore::XMLWriter& writer, const PrefValues& values) {
    for (const auto& entry : values.booleans.entries()) {
        writer.writeElementBool(entry.element, entry.value);
    }
    for (const auto& entry : values.integers.entries()) {
        if (entry.name != PrefIntegerName::RouteType) {
            writer.writeElementInt32(entry.element, entry.value);
        }
    }
    for (const auto& entry : values.floats.entries()) {
        writer.writeElementFloat(entry.element, entry.value);
    }
    for (const auto& entry : values.strings.entries()) {
        writer.writeElementString(entry.element, entry.value);
    }
    for (const auto& entry : values.points.entries()) {
        writer.writeStartElement(entry.element);
        writeCoordinates(writer, entry.value);
        writer.writeEndElement();
    }
}

} // namespace

bool read(KTCore::Stream& stream, PrefValues& values) {
    PrefsParser parser(values);
    const bool wellFormed = parser.parse(&stream);
    applyMapCacheSize(parser.getCacheSizeBytes());
    upgrade(values, parser.getVersion());
    return wellFormed;
}

void write(KTCore::XMLWriter& writer, PrefValues& values) {
    writer.writeStartElement(kRootElement);
    writer.writeAttributeString(kVersionAttribute, Convert::versionToString(PrefsMaxVersion));
    writeValues(writer, values);
    const auto routeType = static_cast<Route::Type>(values.integers[PrefIntegerName::RouteType]);
    writer.writeElementString(kRouteTypeElement, Route::typeToString(routeType));
    writer.writeElementBool(kVoiceGuidanceElement, GuidanceManager::isVoiceEnabled());
    writer.writeElementInt32(kVoiceVolumeElement, AudioManager::getCategoryVolume(KTAudio::Category::Voice));
    writer.writeElementString(kUnitSystemElement, GeoMath::unitSystemToString(KTNav::getUnitSystem()));
    writer.writeElementInt32(kMapCacheSizeElement, static_cast<int>(getMapCacheSize()));
    writer.writeEndElement();
}

} // namespace PrefsFile
