#include "server/protocols/Files.h"
#include "server/protocols/account/Operations.h"

namespace Services::Accounts {
namespace {

constexpr const char* kPurpose = "voice download";
constexpr std::chrono::hours kTicketLife(24);

std::filesystem::path voicesFolder(const Sources& sources) {
    return sources.servedFiles / "voices";
}

/// Written by voices/make_voices.py: packages of voices, each with the patches that follow its archive.
pugi::xml_document readCatalogue(const Sources& sources) {
    pugi::xml_document catalogue;
    if (!catalogue.load_file((voicesFolder(sources) / "catalogue.xml").c_str())) {
        throw std::runtime_error("the voice catalogue is unreadable");
    }
    return catalogue;
}

pugi::xml_node voiceWithId(pugi::xml_node catalogue, const std::string& id) {
    return catalogue.find_node(
        [&](pugi::xml_node node) { return node.name() == std::string("voice") && node.attribute("id").value() == id; });
}

std::string urlOf(const Exchange& exchange, pugi::xml_attribute file) {
    return exchange.origin + "/voices/" + file.value();
}

/// Adds an element that has the identifier, title and description of the catalogue's entry.
pugi::xml_node addDescribed(pugi::xml_node parent, const char* name, pugi::xml_node entry) {
    const pugi::xml_node element = parent.append_child(name);
    addAttribute(element, "id", entry.attribute("id").value());
    addAttribute(addElement(element, "desc", entry.attribute("description").value()), "title",
                 entry.attribute("title").value());
    return element;
}

std::string ticketSubject(const std::string& deviceId, const std::string& archive) {
    return deviceId + ' ' + archive;
}

} // namespace

void listVoices(Exchange& exchange) {
    exchange.accountOfDevice();
    const pugi::xml_document catalogue = readCatalogue(exchange.sources);
    const pugi::xml_node list = exchange.reply.append_child("voice-font-list-resp");
    for (const pugi::xml_node package : catalogue.document_element().children("package")) {
        const pugi::xml_node voices = addDescribed(list, "voice-font-product", package).append_child("voice-fonts");
        for (const pugi::xml_node voice : package.children("voice")) {
            const pugi::xml_node element = addDescribed(voices, "voice-font", voice);
            addAttribute(element, "size", voice.attribute("size").value());
            addAttribute(element, "categories", "synthesized");
            addAttribute(element, "preview", urlOf(exchange, voice.attribute("preview")));
            addAttribute(element, "icon", urlOf(exchange, voice.attribute("icon")));
        }
    }
}

void issueVoiceTicket(Exchange& exchange) {
    exchange.accountOfDevice();
    const pugi::xml_document catalogue = readCatalogue(exchange.sources);
    const pugi::xml_node voice = voiceWithId(catalogue, exchange.request.child("voice-font").attribute("id").value());
    if (!voice) {
        throw Refusal{"no-such-voice", {{"seq", exchange.request.attribute("seq").value()}}};
    }
    const Time expiry = std::chrono::system_clock::now() + kTicketLife;
    const pugi::xml_attribute archive = voice.attribute("archive");
    const pugi::xml_node ticket = exchange.reply.append_child("voice-font-download-resp").append_child("voice-font");
    addAttribute(ticket, "id", voice.attribute("id").value());
    addAttribute(ticket, "href", urlOf(exchange, archive));
    addAttribute(ticket, "token",
                 exchange.store.issueTicket(kPurpose, ticketSubject(exchange.deviceId(), archive.value()), expiry));
    addAttribute(ticket, "expiration", secondsText(expiry));
}

void listVoiceUpdates(Exchange& exchange) {
    exchange.accountOfDevice();
    const pugi::xml_document catalogue = readCatalogue(exchange.sources);
    pugi::xml_node list = exchange.reply.append_child("voice-font-updates-resp");
    for (const pugi::xml_node installed : exchange.request.children("voice-font")) {
        const std::string id = installed.attribute("id").value();
        for (const pugi::xml_node patch : voiceWithId(catalogue, id).children("patch")) {
            if (patch.attribute("version").as_int() > installed.attribute("version").as_int()) {
                const pugi::xml_node update = list.append_child("voice-font-update");
                addAttribute(update, "id", id);
                addAttribute(update, "seq", patch.attribute("version").value());
                addAttribute(update, "href", urlOf(exchange, patch.attribute("file")));
            }
        }
    }
}

void addVoiceFiles(Endpoints& endpoints, const Sources& sources, const std::shared_ptr<SharedStore>& store) {
    for (const std::string kind : {"previews", "icons", "patches"}) {
        endpoints.get("/voices/" + kind + '/', [folder = voicesFolder(sources) / kind](const Request& request) {
            return fileResponse(request, fileIn(folder, request.rest));
        });
    }
    endpoints.get("/voices/archives/", [folder = voicesFolder(sources) / "archives", store](const Request& request) {
        const Credentials given = request.basicCredentials();
        const auto subject =
            store->use([&](AccountStore& accounts) { return accounts.subjectOfTicket(kPurpose, given.password); });
        if (subject != ticketSubject(given.user, "archives/" + request.rest)) {
            throw HttpError(kUnauthorized, "no ticket for this voice");
        }
        return fileResponse(request, fileIn(folder, request.rest));
    });
}

} // namespace Services::Accounts
