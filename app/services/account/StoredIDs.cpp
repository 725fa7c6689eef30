#include "app/services/account/StoredIDs.h"

#include "KTCore/stream/MemoryStream.h"
#include "KTCore/xml/XMLParser.h"
#include "app/core/AppDelegate.h"
#include "app/stores/XMLFile.h"

namespace {

constexpr const char* kIDsElement = "IDs";
constexpr const char* kAccountElement = "account";
constexpr const char* kLastAuthorizationAttribute = "lastauth";
constexpr const char* kCurrentDeviceAttribute = "current-device";

class IDParser : public KTCore::XMLParser {
public:
    explicit IDParser(StoredIDs& ids) : m_ids(ids) {}

private:
    enum Element : int { Ignored = 1, IDs, DeviceID, ServerID };

    int onStartElement(const char* name, const KTCore::Dictionary& attributes, int parentType) override {
        if (parentType == kDocument && isElement(name, kIDsElement)) {
            m_ids.lastAuthorization = attributes.getString(kLastAuthorizationAttribute);
            return IDs;
        }
        if (parentType == kDocument && isElement(name, kAccountElement)) {
            m_ids.lastKnownCurrent = attributes.getBool(kCurrentDeviceAttribute);
        }
        if (parentType == IDs && isElement(name, "did")) {
            return DeviceID;
        }
        return parentType == IDs && isElement(name, "sid") ? ServerID : Ignored;
    }

    bool onContent(int type, const char* text, int /*length*/) override {
        if (type == DeviceID) {
            m_ids.storedDeviceID = text;
        } else if (type == ServerID) {
            m_ids.serverID = text;
        }
        return true;
    }

    StoredIDs& m_ids;
};

} // namespace

StoredIDs StoredIDs::read() {
    StoredIDs ids;
    const std::optional<std::string> contents = ids.file.read();
    if (!contents) {
        return ids;
    }
    KTCore::MemoryStream stream(*contents);
    if (!IDParser(ids).parse(&stream, IDsFileName)) {
        return {};
    }
    if (ids.storedDeviceID && ids.serverID) {
        const bool isThisDevice = ids.storedDeviceID == AppDelegate::deviceIDReplacement();
        ids.legacyState = isThisDevice ? LegacyState::ThisDevice : LegacyState::OtherDevice;
    }
    return ids;
}

void StoredIDs::save(bool isCurrentDevice) const {
    file.replace([&](KTCore::XMLWriter& writer) {
        writer.writeStartElement(kIDsElement);
        writer.writeAttributeString(kLastAuthorizationAttribute, lastAuthorization.c_str());
        writer.writeEndElement();
        writer.writeStartElement(kAccountElement);
        writer.writeAttributeBool(kCurrentDeviceAttribute, isCurrentDevice);
        writer.writeEndElement();
    });
}
