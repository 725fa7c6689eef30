#include "KTNav/providers/AddressReader.h"

#include "KTCore/Errors.h"
#include "KTCore/string/Convert.h"

namespace KTNav {

AddressReader::AddressReader(std::span<const Step> steps, AddressResults& results)
    : ElementReader(steps), m_results(results) {}

int AddressReader::readAddresses(KTNetwork::HTTPRequest* request) {
    if (const int result = readReply(request); result != KTCore::ERROR_NONE) {
        return result;
    }
    // An empty body parses, but it is a broken reply and must not pass for "nothing found".
    if (!sawElement()) {
        return KTCore::ERROR_XML_PARSE;
    }
    m_results.resultCount = m_results.getCount();
    return KTCore::ERROR_NONE;
}

void AddressReader::onEnter(int element, const KTCore::Dictionary&) {
    if (element == kResult) {
        m_current = KTCore::makeRef<Address>();
        m_results.add(m_current);
    }
}

void AddressReader::onText(int element, const char* text) {
    switch (element) {
    case kName:
        return current().setName(text);
    case kStreet:
        return current().setStreet(text);
    case kCity:
        return current().setCity(text);
    case kCounty:
        return current().setCounty(text);
    case kState:
        return current().setState(text);
    case kPostalCode:
        return current().setPostalCode(text);
    case kPhone:
        return current().setPhoneNumber(text);
    case kWebsite:
        return current().setWebsite(text);
    case kNote:
        return current().setNote(text);
    case kImage:
        return current().setImgURL(text);
    case kLatitude:
        return current().setLatitude(KTCore::Convert::toFloat(text));
    case kLongitude:
        return current().setLongitude(KTCore::Convert::toFloat(text));
    default:
        return;
    }
}

} // namespace KTNav
