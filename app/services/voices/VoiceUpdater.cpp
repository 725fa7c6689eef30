#include "app/services/voices/VoiceUpdater.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/file/File.h"
#include "KTCore/system/Console.h"
#include "KTCore/task/FunctionTask.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/services/voices/VoiceFolders.h"
#include "app/services/voices/VoiceManager.h"
#include "app/services/voices/VoicePaths.h"
#include "app/stores/AppEvents.h"

#include <algorithm>

using KTCore::Console;
using KTCore::File;
using KTCore::Path;
using KTNetwork::ResumingDownloader;

namespace {

constexpr const char* kApplyFailure = "Voice update could not be applied; the installed voice stays.";

Path updateZipPath(const UpdateRecord& patch) {
    return Path::combine(VoicePaths::patchFolder(patch.identifier), patch.filename().c_str());
}

bool patchCopyOfVoice(const std::string& voiceId) {
    const Path copy = VoicePaths::patchedFolder(voiceId);
    return VoiceFolders::remove(copy) && VoiceFolders::copyFiles(VoicePaths::voiceFolder(voiceId), copy) &&
           VoiceFolders::copyFiles(VoicePaths::patchFolder(voiceId), copy);
}

/// Runs on a worker.
int unpackDownloadedUpdate(const UpdateRecord& patch, bool isLast) {
    const Path archive = updateZipPath(patch);
    if (!VoiceFolders::unzip(archive, VoicePaths::patchFolder(patch.identifier))) {
        Console::printError("App", "Voice update unzip failed to unarchive.");
        return KTCore::ERROR_FAILED;
    }
    File::unlink(archive.getRoot(), archive.getName());
    if (isLast && !patchCopyOfVoice(patch.identifier)) {
        Console::printError("App", "%s", kApplyFailure);
        return KTCore::ERROR_FILE_ACCESS;
    }
    return KTCore::ERROR_NONE;
}

} // namespace

std::string UpdateRecord::filename() const {
    const std::string path = url.substr(0, url.find_first_of("?#"));
    return path.substr(path.rfind('/') + 1);
}

void VoiceUpdater::requestVoiceUpdates() {
    m_unpacking.cancel(true);
    m_updates.clear();
    VoiceFolders::remove(VoicePaths::updatesRoot());
    SubscriptionManager::sharedInstance().requestVoiceUpdates(m_manager.voices());
}

void VoiceUpdater::handleVoiceUpdate(const std::string& voiceId, std::uint32_t sequence, const std::string& url) {
    if (m_manager.isVoiceDownloaded(voiceId) && !m_updates[voiceId].downloader) {
        m_updates[voiceId].patches.push_back({voiceId, sequence, url});
    }
}

void VoiceUpdater::doneWithVoiceUpdateList() {
    // Each patch builds on those before it, so one that is refused takes the voice's whole update with it.
    std::erase_if(m_updates, [](const auto& entry) {
        const std::deque<UpdateRecord>& patches = entry.second.patches;
        return std::any_of(patches.begin(), patches.end(),
                           [](const UpdateRecord& patch) { return !Path::isPlainFileName(patch.filename()); });
    });
    for (auto& [voiceId, update] : m_updates) {
        if (!update.downloader) {
            downloadNextUpdateZip(update);
        }
    }
}

void VoiceUpdater::downloadNextUpdateZip(Update& update) {
    UpdateRecord& patch = update.patches.front();
    File::createDirectory(VoicePaths::patchFolder(patch.identifier));
    update.downloader = std::make_unique<ResumingDownloader>(patch.url, VoicePaths::fullPath(updateZipPath(patch)));
    update.downloader->setDelegate(this);
    update.downloader->setUserData(&patch);
    update.downloader->start();
}

void VoiceUpdater::ResumingDownloaderComplete(ResumingDownloader* downloader) {
    const UpdateRecord patch = *static_cast<UpdateRecord*>(downloader->userData());
    const bool isLast = m_updates.at(patch.identifier).patches.size() == 1;
    const auto unpack = [patch, isLast] { return unpackDownloadedUpdate(patch, isLast); };
    const auto onEnded = [this, voiceId = patch.identifier](KTCore::TaskQueue*, KTCore::Task* task) {
        if (!task->isCancelled()) {
            onPatchUnpacked(voiceId, task->getError() == KTCore::ERROR_NONE);
        }
    };
    m_unpacking.enqueueLast(KTCore::makeRef<KTCore::FunctionTask>(unpack, onEnded));
}

void VoiceUpdater::ResumingDownloaderError(ResumingDownloader* downloader, const std::string& errorText) {
    Console::printError("App", "Voice update download failed: %s", errorText.c_str());
    endUpdate(static_cast<UpdateRecord*>(downloader->userData())->identifier);
}

void VoiceUpdater::onPatchUnpacked(const std::string& voiceId, bool succeeded) {
    Update& update = m_updates.at(voiceId);
    update.patches.pop_front();
    if (succeeded && !update.patches.empty()) {
        downloadNextUpdateZip(update);
        return;
    }
    const bool isUpdated = succeeded && installPatchedVoice(voiceId);
    endUpdate(voiceId);
    if (isUpdated) {
        m_manager.loadVoiceList();
        KTCore::EventManager::broadcastEvent(EVENT_VOICES_CHANGED);
    }
}

bool VoiceUpdater::installPatchedVoice(const std::string& voiceId) {
    // The user may have deleted it meanwhile.
    if (!m_manager.isVoiceDownloaded(voiceId)) {
        return false;
    }
    if (!VoiceFolders::replace(VoicePaths::patchedFolder(voiceId), VoicePaths::voiceFolder(voiceId))) {
        Console::printError("App", "%s", kApplyFailure);
        return false;
    }
    return true;
}

void VoiceUpdater::endUpdate(std::string voiceId) {
    m_updates.erase(voiceId);
    VoiceFolders::remove(VoicePaths::patchFolder(voiceId));
    VoiceFolders::remove(VoicePaths::patchedFolder(voiceId));
}
