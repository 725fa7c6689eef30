#include "KTNav/providers/dds/DDSXMLMessage.h"

#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/dds/DDSRequestBuilder.h"
#include "KTNav/providers/dds/DDSResponseParser.h"

namespace KTNav {

int DDSXMLMessage::send(Context::Type type) {
    return sendAndRead(DDSRequestBuilder::ddsXMLMessage(type, this), DDSResponseParser::ddsXMLResponse, this);
}

} // namespace KTNav
