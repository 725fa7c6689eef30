#include "server/protocols/Files.h"
#include "server/protocols/account/Operations.h"

namespace Services::Accounts {
namespace {

constexpr const char* kPurpose = "new password";
constexpr const char* kPath = "/new-password";
constexpr const char* kTitle = "Choose a new password";
constexpr std::chrono::hours kLinkLife(1);

Response formPage(const std::string& token, const std::string& notice) {
    return Response::page(
        kTitle, "<p>" + notice + "</p>\n<form method=\"post\"><input type=\"hidden\" name=\"token\" value=\"" +
                    escapeMarkup(token) +
                    "\">\n<input type=\"password\" name=\"password\" autofocus> <button>Save</button></form>");
}

Response changePassword(AccountStore& store, const Fields& form) {
    const std::optional<Account> account = store.withId(store.subjectOfTicket(kPurpose, form["token"]).value_or(""));
    if (!account) {
        throw HttpError(kForbidden, "This link has expired or has been used.");
    }
    if (!isAcceptablePassword(form["password"])) {
        return formPage(form["token"], "That password is too short.");
    }
    store.setPassword(*account, form["password"]);
    store.revokeTickets(kPurpose, account->id);
    return Response::page(kTitle, "<p>Your password has been changed.</p>");
}

} // namespace

void sendPasswordLetter(Exchange& exchange) {
    const std::optional<Account> account = exchange.store.named(exchange.request.attribute("user").value());
    // An earlier run, which checked names less strictly, may have stored one with a line break: it would write
    // headers of its own into the letter.
    if (!account || !isAccountName(account->name)) {
        throw Refusal{"auth-failure"};
    }
    const std::string token =
        exchange.store.issueTicket(kPurpose, account->id, std::chrono::system_clock::now() + kLinkLife);
    writeFile(newFileIn(exchange.sources.dataDirectory / "outbox", ".eml"),
              "To: " + account->name + "\nSubject: " + kTitle + "\n\nThis link works once, within an hour:\n" +
                  exchange.origin + kPath + "?token=" + token + '\n');
    exchange.reply.append_child("forgot-password-resp");
}

void addPasswordPages(Endpoints& endpoints, const std::shared_ptr<SharedStore>& store) {
    endpoints.get(kPath,
                  [](const Request& request) { return formPage(request.query["token"], "Type your new password."); });
    endpoints.post(kPath, [store](const Request& request) {
        return store->use(
            [&](AccountStore& accounts) { return changePassword(accounts, Fields::fromForm(request.body)); });
    });
}

} // namespace Services::Accounts
