#include "app/services/social/ActionPublisher.h"

#include "KTCore/Errors.h"
#include "KTUI/Callback.h"
#include "app/services/social/Form.h"

using KTCore::String;
using KTNetwork::HTTPRequest;
using KTNetwork::NetworkManager;

namespace {

constexpr int kFirstStatusAfterSuccesses = 300;

std::string formOf(const ActionPublisher::Action& action, const std::string& accessToken, const std::string& appId) {
    const KTNav::Address& address = *action.place.address;
    Form form;
    form.add("token", accessToken);
    form.add("appID", appId);
    form.add("action", ActionPublisher::getStringForAction(action.kind));
    form.add("lat", String::formatted("%f", address.getLatitude()));
    form.add("lon", String::formatted("%f", address.getLongitude()));
    form.add("name", address.getName());
    form.add("street", address.getStreet());
    form.add("city", address.getCity());
    form.add("state", address.getState());
    form.add("zip", address.getPostalCode());
    form.add("country", address.getCountry());
    if (!action.place.place_id.empty()) {
        form.add("placeID", action.place.place_id);
    }
    if (action.comment) {
        form.add("message", *action.comment);
    }
    return form.text();
}

} // namespace

ActionPublisher::~ActionPublisher() {
    NetworkManager::cancel(this, true);
}

const char* ActionPublisher::getStringForAction(CheckinAction action) {
    switch (action) {
    case CheckinAction::NavigatingTo:
        return "navigate";
    case CheckinAction::At:
        return "checkin";
    }
    return "unknown";
}

void ActionPublisher::doPendingAction(const std::string& accessToken, const std::string& appId) {
    const std::optional<Action> action = std::exchange(m_pending, std::nullopt);
    if (!action || !action->place.address) {
        return;
    }
    const std::string form = formOf(*action, accessToken, appId);
    const auto request = KTCore::adoptRef(HTTPRequest::alloc());
    request->setMethod("POST");
    request->setURL(m_url.c_str());
    request->setContent(form.data(), form.size());
    request->setContentType(Form::kContentType);
    request->setRequestHeader("Connection", "close");

    const auto publication = m_running.insert(m_running.end(), {action->delegate, {}});
    publication->completion = {this, [this, publication](int result, HTTPRequest* answered) {
                                   onResponse(publication, result, answered->getStatusCode());
                               }};
    NetworkManager::sendRequest(request, publication->completion);
}

void ActionPublisher::onResponse(std::list<Publication>::iterator publication, int result, int status) {
    const FacebookLayerDelegate::Link delegate = publication->delegate;
    m_running.erase(publication);
    if (result == KTCore::ERROR_NONE && (status < HTTPRequest::kStatusOK || status >= kFirstStatusAfterSuccesses)) {
        result = KTCore::ERROR_HTTP_FAILURE;
    }
    if (result != KTCore::ERROR_CANCELLED) {
        KTUI::send(delegate, &FacebookLayerDelegate::publishActionComplete, result);
    }
}

void ActionPublisher::cancel(const FacebookLayerDelegate* delegate) {
    if (m_pending && m_pending->delegate.lock().get() == delegate) {
        dropPendingAction();
    }
    // Cancelling may complete a publication at once, which takes it off the list.
    std::vector<KTCore::DelegateFilter> cancelled;
    for (Publication& publication : m_running) {
        if (publication.delegate.lock().get() == delegate) {
            publication.delegate.reset();
            cancelled.emplace_back(publication.completion);
        }
    }
    for (const KTCore::DelegateFilter& filter : cancelled) {
        NetworkManager::cancel(filter, false);
    }
}
