#include "KTNav/providers/generic/GenericRequestBuilder.h"

#include "KTCore/config/Config.h"
#include "KTNav/KTNav.h"
#include "KTNav/address/AddressManager.h"
#include "KTNav/providers/ScopedElement.h"
#include "KTNav/providers/ServiceRequest.h"

namespace KTNav {

namespace {

using KTCore::XMLWriter;

void writeLocation(XMLWriter& writer, const GeoPoint& center) {
    const ScopedElement location(writer, "location");
    writer.writeElementFloat("lat", static_cast<float>(center.getLatitude()));
    writer.writeElementFloat("lon", static_cast<float>(center.getLongitude()));
}

void writeBounds(XMLWriter& writer, const char* radiusMetres) {
    const ScopedElement bounds(writer, "bounds");
    writer.writeElementString("radius", radiusMetres);
}

void writeImageSize(XMLWriter& writer) {
    constexpr int kDefaultPixels = 100;
    const KTCore::Vector2i size = AddressManager::getPreferedThumbnailSize();
    const bool isSet = size.x != 0 && size.y != 0;

    const ScopedElement element(writer, "imagesize", {{"tag", "full"}});
    writer.writeAttributeInt32("maxheight", isSet ? size.y : kDefaultPixels);
    writer.writeAttributeInt32("maxwidth", isSet ? size.x : kDefaultPixels);
}

} // namespace

const KTCore::Dictionary& getGenericSearchConfigGroup(Context::Type) {
    return getConfig()->getGroup("GenericSearch");
}

KTNetwork::HTTPRequest* GenericRequestBuilder::genericRequest() {
    return newXMLPostRequest();
}

KTNetwork::HTTPRequest* GenericRequestBuilder::searchRequest(Context::Type type, const char*, const AddressCategory*,
                                                             int startIndex, const GeoPoint& center) {
    const KTCore::Dictionary& settings = getGenericSearchConfigGroup(type);
    KTNetwork::HTTPRequest* request = genericRequest();
    request->setURL(settings.getString(GenericConfigSearchServiceURL));

    XMLWriter writer;
    writer.open(XMLWriter::Indented, request->getContentStream());
    const ScopedElement search(writer, "search", {{"version", "1.1"}});
    writeLocation(writer, center);
    writer.writeElementInt32("index", startIndex);
    writer.writeElementString("count", settings.getString(GenericConfigSearchResultDisplayCount, "8"));
    writeBounds(writer, settings.getString(GenericConfigSearchResultRadius, "10000.0"));
    writer.writeElementString("domain", "wiki");
    writeImageSize(writer);
    return request;
}

} // namespace KTNav
