#include "app/stores/DestinationFile.h"

#include "KTCore/string/Convert.h"
#include "KTCore/system/Version.h"
#include "KTCore/xml/XMLParser.h"
#include "app/stores/XMLFile.h"

using KTCore::Version;
using KTNav::Address;
namespace Convert = KTCore::Convert;

namespace {

constexpr Version DestinationsMinVersion = Version::create(0, 4);
constexpr Version DestinationsMaxVersion = Version::create(0, 4);

constexpr const char* kRootElement = "destinations";
constexpr const char* kRecordElement = "destination";
constexpr const char* kIdElement = "ID";
constexpr const char* kUsageCountElement = "UsageCount";
constexpr const char* kLastUsedElement = "LastUsed";
constexpr const char* kNavigationCountElement = "NavigationCount";
constexpr const char* kLastNavigatedElement = "LastNavigated";

constexpr const char* kFavoriteAttribute = "favorite";
constexpr const char* kHomeAttribute = "home";
constexpr const char* kSavedAttribute = "saved";
constexpr const char* kOriginAttribute = "origin";
constexpr const char* kParkingSpotAttribute = "ParkingSpot";
constexpr const char* kWikiAttribute = "Wiki";

struct AddressField {
    const char* element;
    const char* (Address::*get)() const;
    void (Address::*set)(const char*);
    bool writtenWhenEmpty;
};

constexpr AddressField kAddressFields[] = {
    {"Name", &Address::getName, &Address::setName, false},
    {"PhoneNumber", &Address::getPhoneNumber, &Address::setPhoneNumber, false},
    {"Website", &Address::getWebsite, &Address::setWebsite, false},
    {"Note", &Address::getNote, &Address::setNote, false},
    {"ImageURL", &Address::getImgURL, &Address::setImgURL, false},
    {"State", &Address::getState, &Address::setState, true},
    {"City", &Address::getCity, &Address::setCity, true},
    {"Street", &Address::getStreet, &Address::setStreet, true},
    {"ZipCode", &Address::getPostalCode, &Address::setPostalCode, true},
    {"County", &Address::getCounty, &Address::setCounty, true},
    {"Country", &Address::getCountry, &Address::setCountry, true},
};

} // namespace

class DestinationFile::DestinationParser : public KTCore::XMLParser {
public:
    explicit DestinationParser(const RecordHandler& onRecord) : m_onRecord(onRecord) {}

private:
    enum ElementType { kRoot = kDocument + 1, kRecord, kField };
    using FieldReader = std::function<void(const char* text)>;

    int onStartElement(const char* name, const KTCore::Dictionary& attributes, int parentType) override {
        if (parentType == kDocument && isElement(name, kRootElement)) {
            const Version version = Convert::stringToVersion(attributes.getString(kVersionAttribute));
            return version >= DestinationsMinVersion ? kRoot : kReject;
        }
        if (parentType == kRoot && isElement(name, kRecordElement)) {
            startRecord(attributes);
            return kRecord;
        }
        m_readField = parentType == kRecord ? findFieldReader(name, *m_record.destination) : nullptr;
        return m_readField ? kField : kReject;
    }

    bool onContent(int type, const char* text, int) override {
        if (type == kField) {
            m_readField(text);
        }
        return true;
    }

    bool onEndElement(int type) override {
        if (type == kRecord) {
            m_onRecord(m_record);
        }
        return true;
    }

    void startRecord(const KTCore::Dictionary& attributes) {
        m_record = {KTCore::makeRef<Destination>(), attributes.getBool(kHomeAttribute),
                    attributes.getBool(kOriginAttribute)};
        m_record.destination->setFavorite(attributes.getBool(kFavoriteAttribute));
        // Before the parking spot, which clearing "saved" would clear too.
        m_record.destination->setSaved(attributes.getBool(kSavedAttribute));
        m_record.destination->setParkingSpot(attributes.getBool(kParkingSpotAttribute));
        m_record.destination->setWiki(attributes.getBool(kWikiAttribute));
    }

    static FieldReader findFieldReader(const char* name, Destination& destination) {
        Address& address = *destination.getAddress();
        for (const AddressField& field : kAddressFields) {
            if (isElement(name, field.element)) {
                return std::bind_front(field.set, &address);
            }
        }
        if (isElement(name, kLatitudeElement) || isElement(name, kLongitudeElement)) {
            return [&address, element = KTCore::String(name)](const char* text) {
                KTNav::GeoPoint point = address.getPoint();
                readCoordinate(element, text, point);
                address.setPoint(point);
            };
        }
        if (isElement(name, kIdElement)) {
            return [&destination](const char* text) { destination.m_id = text; };
        }
        return findUsageReader(name, destination);
    }

    static FieldReader findUsageReader(const char* name, Destination& destination) {
        const auto into = []<typename Value>(Value& value) -> FieldReader {
            return [&value](const char* text) { value = Value(Convert::toInt32(text)); };
        };
        if (isElement(name, kUsageCountElement)) {
            return into(destination.m_usageCount);
        }
        if (isElement(name, kLastUsedElement)) {
            return into(destination.m_lastUsed);
        }
        if (isElement(name, kNavigationCountElement)) {
            return into(destination.m_navigationCount);
        }
        return isElement(name, kLastNavigatedElement) ? into(destination.m_lastNavigated) : nullptr;
    }

    const RecordHandler& m_onRecord;
    Record m_record;
    FieldReader m_readField;
};

bool DestinationFile::read(KTCore::Stream& stream, const char* name, const RecordHandler& onRecord) {
    return DestinationParser(onRecord).parse(&stream, name);
}

void DestinationFile::write(KTCore::XMLWriter& writer, const std::vector<Record>& records) {
    writer.writeStartElement(kRootElement);
    writer.writeAttributeString(kVersionAttribute, Convert::versionToString(DestinationsMaxVersion));
    for (const Record& record : records) {
        writeRecord(writer, record);
    }
    writer.writeEndElement();
}

void DestinationFile::writeRecord(KTCore::XMLWriter& writer, const Record& record) {
    const Destination& destination = *record.destination;
    const std::pair<const char*, bool> flags[] = {
        {kFavoriteAttribute, destination.isFavorite()},
        {kHomeAttribute, record.isHome},
        {kSavedAttribute, destination.isSaved()},
        {kOriginAttribute, record.isOrigin},
        {kParkingSpotAttribute, destination.isParkingSpot()},
        {kWikiAttribute, destination.isWiki()},
    };
    writer.writeStartElement(kRecordElement);
    for (const auto& [attribute, isSet] : flags) {
        if (isSet) {
            writer.writeAttributeBool(attribute, true);
        }
    }
    if (*destination.getId()) {
        writer.writeElementString(kIdElement, destination.getId());
    }
    for (const AddressField& field : kAddressFields) {
        const char* text = (destination.getAddress()->*field.get)();
        if (*text || field.writtenWhenEmpty) {
            writer.writeElementString(field.element, text);
        }
    }
    writeCoordinates(writer, destination.getPoint());
    writer.writeElementInt32(kUsageCountElement, destination.getUsageCount());
    writer.writeElementInt32(kLastUsedElement, destination.getLastUsed().getAbsoluteTime());
    writer.writeElementInt32(kNavigationCountElement, destination.getNavigationCount());
    writer.writeElementInt32(kLastNavigatedElement, destination.getLastNavigated().getAbsoluteTime());
    writer.writeEndElement();
}
