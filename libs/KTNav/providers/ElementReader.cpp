#include "KTNav/providers/ElementReader.h"

#include "KTCore/Errors.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNetwork/HTTPRequest.h"

namespace KTNav {

namespace {

bool fits(const ElementReader::Step& step, int parent, const char* name, const KTCore::Dictionary& attributes) {
    return step.parent == parent && (step.name == ElementReader::kAnyName || sameText(step.name, name)) &&
           (!step.type || sameText(step.type, attributes.getString("type", "")));
}

} // namespace

bool sameText(const char* first, const char* second) {
    return KTCore::String::icmp(first, second) == 0;
}

bool beginsWith(const char* text, const char* beginning) {
    return KTCore::String::nicmp(text, beginning) == 0;
}

int ElementReader::readReply(KTNetwork::HTTPRequest* request) {
    if (request->getStatusCode() != KTNetwork::HTTPRequest::kStatusOK) {
        return KTCore::ERROR_HTTP_FAILURE;
    }
    return parse(request->getResponseStream(), "", StripNamespaces) ? KTCore::ERROR_NONE : KTCore::ERROR_XML_PARSE;
}

bool ElementReader::readMarkup(const char* markup, const char* documentName, unsigned char flags) {
    KTCore::MemoryStream stream{std::string_view(markup)};
    return parse(&stream, documentName, flags);
}

int ElementReader::onStartElement(const char* name, const KTCore::Dictionary& attributes, int parent) {
    m_sawElement = true;
    for (const Step& step : m_steps) {
        if (fits(step, parent, name, attributes)) {
            if (step.element != parent) {
                onEnter(step.element, attributes);
            }
            return step.element;
        }
    }
    return kUnknown;
}

bool ElementReader::onContent(int element, const char* text, int) {
    onText(element, text);
    return true;
}

} // namespace KTNav
