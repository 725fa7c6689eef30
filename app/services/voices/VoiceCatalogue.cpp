#include "app/services/voices/VoiceCatalogue.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/file/File.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/system/Console.h"
#include "KTNetwork/NetworkManager.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/services/voices/PackageListParser.h"
#include "app/services/voices/VoiceManager.h"
#include "app/services/voices/VoicePaths.h"
#include "app/stores/AppEvents.h"
#include "app/stores/XMLFile.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <sstream>

using KTCore::Console;
using KTCore::EventManager;
using KTCore::File;
using KTCore::Path;
using KTNetwork::HTTPRequest;
using KTNetwork::NetworkManager;

struct VoiceCatalogue::Attachment {
    std::string VoiceFile::*url;
    bool VoiceFile::*isRunning;
    bool VoiceFile::*hasFailed;
    Path (*file)(const std::string& voiceId);
    Path (*temporaryFile)(const std::string& voiceId);
    VoiceChange change;
};

const VoiceCatalogue::Attachment VoiceCatalogue::kPreview{
    &VoiceFile::previewUrl, &VoiceFile::downloadingPreview, &VoiceFile::downloadPreviewFailed,
    VoicePaths::preview,    VoicePaths::temporaryPreview,   VOICE_CHANGE_PREVIEW};
const VoiceCatalogue::Attachment VoiceCatalogue::kIcon{
    &VoiceFile::iconUrl, &VoiceFile::downloadingIcon, &VoiceFile::downloadIconFailed,
    VoicePaths::icon,    VoicePaths::temporaryIcon,   VOICE_CHANGE_ICON};

namespace {

constexpr int kAttachmentTimeoutMs = 5000;
constexpr int kStatusNotModified = 304;

std::string httpDate(std::time_t time) {
    std::tm date{};
    gmtime_r(&time, &date);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&date, "%a, %d %b %Y %H:%M:%S GMT");
    return text.str();
}

/// False when the file is there but cannot be examined.
bool askOnlyForNewer(HTTPRequest& request, const Path& file) {
    if (!File::doesExist(file)) {
        return true;
    }
    File::Attributes attributes;
    if (const int error = File::getAttributes(file.getRoot(), file.getName(), File::AttributeTime, attributes)) {
        Console::printError("App", "Error reading file attributes for: %s - error %d", File::buildPath(file).c_str(),
                            error);
        return false;
    }
    request.setRequestHeader("If-Modified-Since", httpDate(attributes.time.getAbsoluteTime()).c_str());
    return true;
}

bool store(std::string_view bytes, const Path& temporary, const Path& target) {
    File file;
    if (file.openWrite(temporary) == 0 && file.writeBytes(bytes) &&
        File::rename(temporary.getRoot(), temporary.getName(), target.getRoot(), target.getName()) == 0) {
        return true;
    }
    File::unlink(temporary.getRoot(), temporary.getName());
    return false;
}

} // namespace

VoiceCatalogue::~VoiceCatalogue() {
    NetworkManager::cancel(this, true);
}

void VoiceCatalogue::populateVoicePackageList() {
    m_productTimer.startOnce(kTimeoutMs, [this] { handleFailureToRetrieveProductList(KTCore::ERROR_TIMEOUT); });
    SubscriptionManager::sharedInstance().requestVoiceProductList();
}

void VoiceCatalogue::addVoicePackage(VoicePackage package) {
    std::erase_if(package.voiceFiles,
                  [](const VoiceFilePtr& voice) { return !Path::isPlainFileName(voice->voice_id); });
    for (const VoiceFilePtr& voice : package.voiceFiles) {
        download(kPreview, voice);
        download(kIcon, voice);
    }
    const auto listed = std::find_if(m_packages.begin(), m_packages.end(), [&](const VoicePackagePtr& other) {
        return other->package_id == package.package_id;
    });
    if (listed == m_packages.end()) {
        m_packages.push_back(std::make_shared<VoicePackage>(std::move(package)));
    } else {
        **listed = std::move(package);
    }
}

void VoiceCatalogue::doneAddingVoicePackages() {
    m_productTimer.stop();
    if (m_packages.empty()) {
        Console::printError("App", "Error: No voice packages found.");
        handleFailureToRetrieveProductList(KTCore::ERROR_FAILED);
        return;
    }
    EventManager::broadcastEvent(EVENT_VOICE_PACKAGES_CHANGED);
    serializePackageList();
}

void VoiceCatalogue::handleFailureToRetrieveProductList(int error) {
    deserializePackageList();
    EventManager::broadcastEvent(EVENT_VOICE_PACKAGES_CHANGED, m_packages.empty() ? error : KTCore::ERROR_NONE);
}

void VoiceCatalogue::serializePackageList() const {
    replaceXMLFile(
        VoicePaths::kCatalogueFile, [this](KTCore::XMLWriter& writer) { PackageListParser::write(writer, m_packages); },
        File::Root::Caches);
}

void VoiceCatalogue::deserializePackageList() {
    PackageListParser parser([this](const std::string& voiceId) { return m_manager.isVoiceDownloaded(voiceId); });
    if (File file; file.openRead(File::Root::Caches, VoicePaths::kCatalogueFile) == 0) {
        parser.parse(&file);
    }
    m_packages = parser.GetPackages();
}

void VoiceCatalogue::download(const Attachment& attachment, const VoiceFilePtr& voice) {
    const std::string& url = (*voice).*attachment.url;
    const auto request = KTCore::adoptRef(HTTPRequest::alloc());
    if (url.empty() || !askOnlyForNewer(*request, attachment.file(voice->voice_id))) {
        return;
    }
    request->setMethod("GET");
    request->setURL(url.c_str());
    request->setRequestHeader("Accept-Encoding", "identity");
    request->setTimeout(kAttachmentTimeoutMs);
    // In memory, because two replies in quick succession fetch the same file side by side.
    request->setResponseStream(KTCore::makeRef<KTCore::MemoryStream>());
    (*voice).*attachment.hasFailed = false;
    (*voice).*attachment.isRunning = true;
    NetworkManager::sendRequest(request, {this, [&attachment, voice](int result, HTTPRequest* answered) {
                                              onDownload(attachment, *voice, result, *answered);
                                          }});
}

void VoiceCatalogue::onDownload(const Attachment& attachment, VoiceFile& voice, int result, HTTPRequest& request) {
    const auto storeBody = [&] {
        return store(request.getResponseStream()->contents(), attachment.temporaryFile(voice.voice_id),
                     attachment.file(voice.voice_id));
    };
    const int status = request.getStatusCode();
    const bool succeeded = result == KTCore::ERROR_NONE &&
                           (status == kStatusNotModified || (status == HTTPRequest::kStatusOK && storeBody()));
    voice.*attachment.isRunning = false;
    voice.*attachment.hasFailed = !succeeded;
    if (succeeded) {
        EventManager::broadcastEvent(EVENT_VOICE_PACKAGES_CHANGED, KTCore::ERROR_NONE, attachment.change);
        EventManager::broadcastEvent(EVENT_VOICES_CHANGED, KTCore::ERROR_NONE, attachment.change);
    }
}
