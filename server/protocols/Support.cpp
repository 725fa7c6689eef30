#include "server/protocols/Files.h"
#include "server/protocols/Protocols.h"

namespace Services {
namespace {

constexpr const char* kLogPart = "./*";

/// Takes lines of its own, as the last field.
constexpr const char* kMessageField = "message";

/// The fields that a person reads, one a line. Throws HttpError 400 when a field but the message holds a line break,
/// which would make it look like more fields.
std::string letterFrom(const Fields& fields) {
    std::string letter;
    for (const char* name : {"realname", "email", "topic", "application", "version", "destination", kMessageField}) {
        if (!fields.has(name)) {
            continue;
        }
        if (name != std::string_view(kMessageField) && fields[name].find_first_of("\r\n") != std::string::npos) {
            throw HttpError(kBadRequest, std::string("the ") + name + " holds a line break");
        }
        letter += name + (": " + fields[name]) + '\n';
    }
    return letter;
}

Response takeFeedback(const Sources& sources, const Request& request) {
    const Fields form = Fields::fromForm(request.body);
    if (!form.has(kMessageField)) {
        throw HttpError(kBadRequest, "the message is missing");
    }
    writeFile(newFileIn(sources.dataDirectory / "feedback", ".txt"), letterFrom(form));
    return {};
}

Response takeLogReport(const Sources& sources, const Request& request) {
    if (!request.parts.has(kLogPart)) {
        throw HttpError(kBadRequest, "the log is missing");
    }
    const std::string letter = letterFrom(request.parts);
    std::filesystem::path file = newFileIn(sources.dataDirectory / "log-reports", ".bin");
    writeFile(file, request.parts[kLogPart]);
    writeFile(file.replace_extension(".txt"), letter);
    return {};
}

Response supportPage(const Sources& sources) {
    return Response::page(
        "Quorvel GPS Velm support",
        "<p>Your account is kept by the local services on this computer, which send no e-mail. "
        "Letters to you, such as the link to choose a new password, are put into this folder:</p>\n<p><code>" +
            escapeMarkup((sources.dataDirectory / "outbox").string()) + "</code></p>");
}

} // namespace

void addSupport(Endpoints& endpoints, const Sources& sources) {
    for (const char* folder : {"feedback", "log-reports"}) {
        removeUnfinishedIn(sources.dataDirectory / folder);
    }
    endpoints.post(
        "/feedback", [&sources](const Request& request) { return takeFeedback(sources, request); },
        Credentials{sources.settings.value("Application", "FeedbackUsername"),
                    sources.settings.value("Application", "FeedbackPassword")},
        kLargestUploadBytes);
    endpoints.post(
        "/log-reports/", [&sources](const Request& request) { return takeLogReport(sources, request); },
        Credentials{sources.settings.value("guidance", "logreportusername"),
                    sources.settings.value("guidance", "logreportpassword")},
        kLargestUploadBytes);
    endpoints.get("/support", [&sources](const Request&) { return supportPage(sources); });
}

} // namespace Services
