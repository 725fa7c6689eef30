#include "KTNav/providers/inrix/InrixReplyReader.h"

#include "KTCore/system/Console.h"
#include "KTNav/providers/inrix/InrixConfig.h"
#include "KTNetwork/NetworkManager.h"

namespace KTNav {

int InrixReplyReader::exchange(KTNetwork::HTTPRequest* request) {
    if (const int error = KTNetwork::NetworkManager::sendRequest(request)) {
        return error;
    }
    // Quietly, because the parser's messages quote the reply, which may hold a token.
    const bool isReadable = parse(request->getResponseStream(), m_operation, Quiet) && sawElement();
    if (!isReadable) {
        KTCore::Console::printError(InrixLogCategory, "Unreadable %s reply: HTTP status %d, %d bytes", m_operation,
                                    request->getStatusCode(), request->getResponseStream()->getSize());
    }
    if (request->getStatusCode() != KTNetwork::HTTPRequest::kStatusOK) {
        return KTCore::ERROR_HTTP_FAILURE;
    }
    return isReadable ? KTCore::ERROR_NONE : KTCore::ERROR_XML_PARSE;
}

void InrixReplyReader::onEnter(int element, const KTCore::Dictionary& attributes) {
    if (element != kInrix) {
        return;
    }
    m_statusId = attributes.getInt32("statusId");
    if (m_statusId != 0) {
        KTCore::Console::print(InrixStatusLogCategory, "%s Failed id=%d, text=%s", m_operation, m_statusId,
                               attributes.getString("statusText"));
    }
}

} // namespace KTNav
