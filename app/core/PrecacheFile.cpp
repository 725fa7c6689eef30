#include "app/core/PrecacheFile.h"

#include "KTCore/Errors.h"
#include "KTCore/file/File.h"
#include "KTCore/string/Convert.h"
#include "KTCore/xml/XMLParser.h"
#include "app/stores/XMLFile.h"

#include <algorithm>
#include <span>

namespace {

using KTCore::File;
using Names = std::span<const char* const>;

constexpr File::Root kRoot = File::Root::Caches;
constexpr const char* kFileName = "precache.xml";
constexpr float kVersion = 1;

// In the order of their enumerations.
constexpr const char* kStateNames[] = {"idle", "starting", "running", "suspended"};
constexpr const char* kActivityNames[] = {"none", "starting", "running", "finished", "aborted"};
constexpr const char* kErrorNames[] = {"none", "route", "unknown"};

enum Element { Unknown, Root, State, Activity, LastError, Start, Dest, MaxZoom, MinZoom, CurZoom, Latitude, Longitude };
constexpr const char* kElementNames[] = {"",     "precache", "state",   "activity", "error", "start",
                                         "dest", "maxzoom",  "minzoom", "curzoom",  "lat",   "lon"};

/// The first value for a text that is not listed.
template <typename Enumeration>
Enumeration fromText(Names names, const char* text) {
    const auto found =
        std::find_if(names.begin(), names.end(), [text](const char* name) { return isElement(text, name); });
    return static_cast<Enumeration>(found == names.end() ? 0 : found - names.begin());
}

template <typename Enumeration>
const char* toText(Names names, Enumeration value) {
    return names[static_cast<std::size_t>(value)];
}

void writePoint(KTCore::XMLWriter& writer, Element element, const KTNav::GeoPoint& point) {
    writer.writeStartElement(kElementNames[element]);
    writer.writeElementFloat(kElementNames[Latitude], static_cast<float>(point.getLatitude()));
    writer.writeElementFloat(kElementNames[Longitude], static_cast<float>(point.getLongitude()));
    writer.writeEndElement();
}

class PrecacheStateParser : public KTCore::XMLParser {
public:
    explicit PrecacheStateParser(PrecacheFile& contents) : m_contents(contents) {}

private:
    /// A type of its own, because the number of Unknown is also the document's.
    static constexpr int kSkipped = std::size(kElementNames);

    static bool belongsIn(Element element, int parentType) {
        switch (element) {
        case Unknown:
            return false;
        case Root:
            return parentType == kDocument;
        case Latitude:
        case Longitude:
            return parentType == Start || parentType == Dest;
        default:
            return parentType == Root;
        }
    }

    int onStartElement(const char* name, const KTCore::Dictionary&, int parentType) override {
        const auto element = fromText<Element>(kElementNames, name);
        if (!belongsIn(element, parentType)) {
            return kSkipped;
        }
        if (element == Start || element == Dest) {
            m_point = element == Start ? &m_contents.start : &m_contents.destination;
        }
        return element;
    }

    bool onContent(int type, const char* text, int) override {
        switch (type) {
        case State:
            m_contents.state = fromText<PrecacheState>(kStateNames, text);
            break;
        case Activity:
            m_contents.activity = fromText<PrecacheActivity>(kActivityNames, text);
            break;
        case LastError:
            m_contents.error = fromText<PrecacheError>(kErrorNames, text);
            break;
        case MaxZoom:
            m_contents.maxZoom = KTCore::Convert::toInt32(text);
            break;
        case MinZoom:
            m_contents.minZoom = KTCore::Convert::toInt32(text);
            break;
        case CurZoom:
            m_contents.currentZoom = KTCore::Convert::toInt32(text);
            break;
        case Latitude:
        case Longitude:
            readCoordinate(kElementNames[type], text, *m_point);
            break;
        default:
            break;
        }
        return true;
    }

    PrecacheFile& m_contents;
    KTNav::GeoPoint* m_point = nullptr;
};

} // namespace

int PrecacheFile::write() const {
    const auto writeContent = [this](KTCore::XMLWriter& writer) {
        writer.writeStartElement(kElementNames[Root]);
        writer.writeAttributeFloat(kVersionAttribute, kVersion);
        writer.writeElementString(kElementNames[State], toText(kStateNames, state));
        writer.writeElementString(kElementNames[Activity], toText(kActivityNames, activity));
        writer.writeElementString(kElementNames[LastError], toText(kErrorNames, error));
        writePoint(writer, Start, start);
        writePoint(writer, Dest, destination);
        writer.writeElementInt32(kElementNames[MaxZoom], maxZoom);
        writer.writeElementInt32(kElementNames[MinZoom], minZoom);
        writer.writeElementInt32(kElementNames[CurZoom], currentZoom);
        writer.writeEndElement();
    };
    return replaceXMLFile(kFileName, writeContent, kRoot);
}

int PrecacheFile::read() {
    File file;
    if (file.openRead(kRoot, kFileName) != KTCore::ERROR_NONE) {
        return KTCore::ERROR_FILE_ACCESS;
    }
    return PrecacheStateParser(*this).parse(&file, kFileName) ? KTCore::ERROR_NONE : KTCore::ERROR_XML_PARSE;
}

void PrecacheFile::remove() {
    File::unlink(kRoot, kFileName);
}
