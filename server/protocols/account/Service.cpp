#include "server/protocols/Files.h"
#include "server/protocols/account/Operations.h"

namespace Services {
namespace Accounts {
namespace {

/// Reports of what the user did are taken, and not kept.
void acknowledge(Exchange& exchange) {
    exchange.reply.append_child("ok");
}

/// The usage log is the one request that may be large. It is only taken, so it is not parsed: a parsed document
/// takes many times the memory of its text, which the budget for bodies does not count.
constexpr std::string_view kUsageLog = "log";

Response acknowledgement() {
    pugi::xml_document reply;
    reply.append_child("ok");
    return xmlResponse(reply);
}

/// By the root element of the request.
const std::map<std::string, void (*)(Exchange&)> kOperations = {
    {"register", registerDevice},
    {"reregister", registerDevice},
    {"register-user", registerUser},
    {"add-requesting-device", addDevice},
    {"remove-device", removeDevice},
    {"make-rdid-current", makeCurrent},
    {"account-info", describeAccount},
    {"modify-account", modifyAccount},
    {"merge-accounts", mergeAccounts},
    {"forgot-password-req", sendPasswordLetter},
    {"voice-font-list-req", listVoices},
    {"voice-font-download-req", issueVoiceTicket},
    {"voice-font-updates-req", listVoiceUpdates},
    {"activity-log-req", acknowledge},
    {"accessory-connect-req", acknowledge},
};

Response answer(const Sources& sources, SharedStore& shared, const Request& http) {
    if (rootElementName(http.body) == kUsageLog) {
        return acknowledgement();
    }
    if (http.body.size() > kLargestRequestBytes) {
        throw HttpError(kPayloadTooLarge, "only the usage log may be that large");
    }
    const pugi::xml_document request = parseXml(http.body);
    const auto operation = kOperations.find(request.document_element().name());
    if (operation == kOperations.end()) {
        throw HttpError(kBadRequest, "no such request");
    }
    pugi::xml_document reply;
    try {
        shared.use([&](AccountStore& store) {
            Exchange exchange{sources, store, http.origin, request.document_element(), reply};
            operation->second(exchange);
        });
    } catch (const Refusal& refusal) {
        reply.reset();
        const pugi::xml_node error = reply.append_child("err").append_child(refusal.name.c_str());
        for (const auto& attribute : refusal.attributes) {
            addAttribute(error, attribute.first.c_str(), attribute.second);
        }
    }
    return xmlResponse(reply);
}

} // namespace
} // namespace Accounts

void addAccounts(Endpoints& endpoints, const Sources& sources) {
    const auto store = std::make_shared<SharedStore>(sources.dataDirectory / "accounts.sqlite3");
    endpoints.post(
        "/account/", [&sources, store](const Request& request) { return Accounts::answer(sources, *store, request); },
        Credentials{sources.settings.value("subscription", "subscriptionusername"),
                    sources.settings.value("subscription", "subscriptionpw")},
        kLargestUploadBytes);
    removeUnfinishedIn(sources.dataDirectory / "outbox");
    Accounts::addPasswordPages(endpoints, store);
    Accounts::addVoiceFiles(endpoints, sources, store);
}

} // namespace Services
