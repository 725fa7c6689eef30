#include "KTNav/providers/ServiceRequest.h"

#include "KTCore/stream/MemoryStream.h"

namespace KTNav {

KTNetwork::HTTPRequest* newPostRequest(const char* contentType, int bodyStepBytes, int replyStepBytes) {
    KTNetwork::HTTPRequest* request = KTNetwork::HTTPRequest::alloc();
    request->setMethod("POST");
    request->setContentType(contentType);
    request->setContent(KTCore::makeRef<KTCore::MemoryStream>(bodyStepBytes, bodyStepBytes));
    request->setResponseStream(KTCore::makeRef<KTCore::MemoryStream>(replyStepBytes, replyStepBytes));
    return request;
}

KTNetwork::HTTPRequest* newXMLPostRequest() {
    constexpr int kStepBytes = 4096;
    return newPostRequest("text/xml", kStepBytes, kStepBytes);
}

} // namespace KTNav
