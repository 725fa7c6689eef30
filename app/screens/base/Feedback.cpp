#include "app/screens/base/Feedback.h"

#include "KTCore/Errors.h"
#include "KTCore/system/Platform.h"
#include "KTNav/log/GuidanceLogManager.h"
#include "KTNetwork/NetworkManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/Utilities.h"
#include "app/services/account/SubscriptionManager.h"

using KTNetwork::HTTPRequest;

namespace {

constexpr size_t kLongestAddressPart = 1023;
constexpr size_t kShortestTopLevelPart = 2;
constexpr int kFirstUnsuccessfulStatus = 300;
constexpr const char* kConfigGroup = "application";

/// Whether the text is not empty and has only ASCII letters and the other characters given.
bool consistsOfLettersAnd(std::string_view text, std::string_view others) {
    return !text.empty() && std::ranges::all_of(text, [others](char character) {
        return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
               others.find(character) != std::string_view::npos;
    });
}

std::string withDeviceDetails(const std::string& message) {
    return message + " hardware: " + Utilities::getHardwareString() +
           " OS version: " + KTPlatform::Device::systemVersion();
}

std::string applicationText() {
    return "Quorvel GPS Velm " + KTCore::getVersionString().str();
}

std::string formBody(const Feedback& feedback) {
    const std::pair<std::string, std::string> fields[] = {
        {"email", feedback.email},
        {"realname", feedback.name},
        {"topic", feedback.topic},
        {"message", withDeviceDetails(feedback.message)},
        {"application", applicationText()},
        {"deviceid", AppDelegate::deviceIDReplacement()},
        {"subscriptionToken", SubscriptionManager::sharedInstance().getUsername()},
    };
    std::string body;
    for (const auto& [key, value] : fields) {
        body += (body.empty() ? "" : "&") + key + '=' + Utilities::encodedForURLParam(value);
    }
    return body;
}

bool wasAccepted(const HTTPRequest& request) {
    return request.getStatusCode() >= HTTPRequest::kStatusOK && request.getStatusCode() < kFirstUnsuccessfulStatus;
}

} // namespace

bool Feedback::emailIsValid(std::string_view address) {
    const size_t at = address.find('@');
    const size_t dot = address.rfind('.');
    if (at == std::string_view::npos || dot == std::string_view::npos || dot < at) {
        return false;
    }
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1, dot - at - 1);
    const std::string_view topLevel = address.substr(dot + 1);
    return local.size() <= kLongestAddressPart && address.substr(at + 1).size() <= kLongestAddressPart &&
           consistsOfLettersAnd(local, "0123456789._%+-") && consistsOfLettersAnd(domain, "0123456789.-") &&
           consistsOfLettersAnd(topLevel, "") && topLevel.size() >= kShortestTopLevelPart;
}

void Feedback::post(const std::function<void(int error)>& onDone) const {
    const KTCore::Config& config = *app().getConfig();
    const std::string body = formBody(*this);
    const auto request = KTCore::adoptRef(HTTPRequest::alloc());
    request->setMethod("POST");
    request->setURL(config.getString(kConfigGroup, "sendfeedbackurl"));
    request->setUsername(config.getString(kConfigGroup, "feedbackusername"));
    request->setPassword(config.getString(kConfigGroup, "feedbackpassword"));
    request->setContent(body.data(), static_cast<unsigned>(body.size()));
    request->setContentType("application/x-www-form-urlencoded;charset=\"UTF-8\"");
    request->setRequestHeader("Connection", "close");

    const auto onResponse = [onDone](int error, HTTPRequest* answered) {
        onDone(error != KTCore::ERROR_NONE || wasAccepted(*answered) ? error : KTCore::ERROR_HTTP_FAILURE);
    };
    if (const int error = KTNetwork::NetworkManager::sendRequest(request, onResponse)) {
        onDone(error);
    }
}

void Feedback::report(KTNav::GuidanceLog& log) const {
    KTNav::GuidanceLogManager::ReportHeader header;
    header.m_name = name.c_str();
    header.m_email = email.c_str();
    header.m_message = withDeviceDetails(message).c_str();
    header.m_topic = topic.c_str();
    header.m_application = applicationText().c_str();
    header.m_subscriptionToken = SubscriptionManager::sharedInstance().getUsername().c_str();
    KTNav::GuidanceLogManager::reportLog(&log, header);
}
