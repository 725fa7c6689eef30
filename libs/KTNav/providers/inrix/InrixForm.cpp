#include "KTNav/providers/inrix/InrixForm.h"

#include "KTNav/providers/ServiceRequest.h"

namespace KTNav {

InrixForm::InrixForm(const char* action) : m_text(KTCore::String("Action=") + action) {}

KTCore::String InrixForm::encoded(KTCore::String value) {
    value.encodeURL();
    return value;
}

InrixForm& InrixForm::add(const char* name, const KTCore::String& value) {
    return addVerbatim(name, encoded(value));
}

InrixForm& InrixForm::addVerbatim(const char* name, const KTCore::String& value) {
    m_text += KTCore::String::formatted("&%s=%s", name, value.c_str());
    return *this;
}

KTCore::ObjectRef<KTNetwork::HTTPRequest> InrixForm::requestTo(const char* url) const {
    constexpr int kStepBytes = 4096;
    auto request = KTCore::adoptRef(newPostRequest("application/x-www-form-urlencoded", kStepBytes, kStepBytes));
    request->setURL(url);
    request->getContentStream()->writeBytes(m_text.view());
    return request;
}

} // namespace KTNav
