#include "KTExtras/advertisement/AdvertisementParser.h"

#include "KTCore/file/Path.h"
#include "KTCore/xml/XMLWriter.h"

namespace KTExtras {
namespace {

constexpr const char* kElement = "ad";
constexpr const char* kId = "id";
constexpr const char* kLink = "link";
constexpr const char* kCategory = "category";
constexpr const char* kWeight = "weight";
constexpr int kWeightDecimals = 1;

ktFixed weightOf(const KTCore::Dictionary& attributes) {
    const std::string_view text = attributes.getString(kWeight);
    const bool isNumber = text.find_first_of("0123456789") != text.npos;
    return isNumber ? attributes.getFixed(kWeight) : KTXC_ONE;
}

} // namespace

int AdvertisementParser::onStartElement(const char* name, const KTCore::Dictionary& attributes, int /*parentType*/) {
    const char* id = attributes.getString(kId);
    if (KTCore::String::icmp(name, kElement) == 0 && KTCore::Path::isPlainFileName(id)) {
        m_list.add(KTCore::makeRef<Advertisement>(id, attributes.getString(kLink), attributes.getString(kCategory),
                                                  weightOf(attributes)));
    }
    return kDocument;
}

bool AdvertisementParser::write(const AdvertisementList& list, KTCore::Stream* stream) {
    KTCore::XMLWriter writer;
    writer.open(KTCore::XMLWriter::Indented, stream);
    writer.writeStartElement("ads");
    for (const Advertisement* advertisement : list) {
        writer.writeStartElement(kElement);
        writer.writeAttributeString(kId, advertisement->getId());
        writer.writeAttributeString(kLink, advertisement->getLink());
        writer.writeAttributeString(kCategory, advertisement->getCategory());
        writer.writeAttributeFixed(kWeight, advertisement->getWeight(), kWeightDecimals);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    return writer.close();
}

} // namespace KTExtras
