#include "app/services/voices/VoiceDownloads.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/file/File.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTCore/system/Console.h"
#include "KTCore/task/FunctionTask.h"
#include "app/core/AppDelegate.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/services/voices/VoiceFolders.h"
#include "app/services/voices/VoiceManager.h"
#include "app/services/voices/VoicePaths.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <algorithm>

using KTCore::Console;
using KTCore::EventManager;
using KTCore::File;
using KTCore::Path;
using KTCore::StringTokenizer;
using KTNetwork::ResumingDownloader;
using Status = VoiceDownloadStatus;

namespace {

constexpr const char* kQueueSeparator = ":";

/// Runs on a worker.
int unpackDownloadedVoice(const VoiceDownloadTicket& ticket) {
    const Path archive = VoicePaths::archive(ticket.filename());
    const Path unpacked = VoicePaths::unpackingFolder(ticket.voiceId);
    if (!VoiceFolders::remove(unpacked) || File::createDirectory(unpacked) != 0) {
        Console::printError("App", "Voice unzip failed to create directory");
        return KTCore::ERROR_FILE_ACCESS;
    }
    const bool isUnpacked = VoiceFolders::unzip(archive, unpacked);
    if (KTCore::Task::getCurrent()->isCancelled()) {
        return KTCore::ERROR_CANCELLED;
    }
    File::unlink(archive.getRoot(), archive.getName());
    if (!isUnpacked) {
        Console::printError("App", "Voice unzip failed to unarchive.");
    }
    const bool isInstalled = isUnpacked && VoiceFolders::replace(unpacked, VoicePaths::voiceFolder(ticket.voiceId));
    VoiceFolders::remove(unpacked);
    return isInstalled ? KTCore::ERROR_NONE : KTCore::ERROR_FAILED;
}

} // namespace

bool VoiceDownloads::isBusy() const {
    return m_status == Status::Downloading || m_status == Status::Downloaded;
}

bool VoiceDownloads::isQueuedForDownload(const std::string& voiceId) const {
    return std::find(m_queue.begin(), m_queue.end(), voiceId) != m_queue.end();
}

bool VoiceDownloads::isBeingDownloaded(const std::string& voiceId) const {
    return isBusy() && m_currentVoiceId == voiceId;
}

void VoiceDownloads::enqueueDownload(const std::string& voiceId) {
    if (!Path::isPlainFileName(voiceId)) {
        return;
    }
    m_queue.push_back(voiceId);
    serializeDownloadQueue();
    kickDownloadQueue();
}

void VoiceDownloads::removeDownloadFromQueue(std::string voiceId) {
    std::erase(m_queue, voiceId);
    serializeDownloadQueue();
}

void VoiceDownloads::clearDownloadQueue() {
    m_queue.clear();
    serializeDownloadQueue();
}

void VoiceDownloads::serializeDownloadQueue() const {
    std::string text;
    for (const std::string& voiceId : m_queue) {
        text += voiceId + kQueueSeparator;
    }
    PrefsManager::set(PrefStringName::VoiceFontDownloads, text.c_str());
}

void VoiceDownloads::deserializeDownloadQueue() {
    m_queue.clear();
    StringTokenizer tokens(PrefsManager::get(PrefStringName::VoiceFontDownloads).c_str(), kQueueSeparator,
                           StringTokenizer::kQuotedStrings | StringTokenizer::kSkipWhitespace);
    while (tokens.readToken()) {
        if (Path::isPlainFileName(tokens.getToken())) {
            m_queue.push_back(tokens.getToken().str());
        }
    }
}

void VoiceDownloads::pauseDownload(const std::string& voiceId) {
    if (isBeingDownloaded(voiceId)) {
        endCurrent(Status::Idle);
    }
}

void VoiceDownloads::stopVoiceDownload() {
    clearDownloadQueue();
    endCurrent(Status::Idle);
}

bool VoiceDownloads::interrupt() {
    if (!m_downloader) {
        return false;
    }
    endCurrent(Status::Failed);
    serializeDownloadQueue();
    return true;
}

void VoiceDownloads::kickDownloadQueue() {
    if (!isBusy()) {
        m_failures = 0;
        startNext();
    }
}

void VoiceDownloads::startNext() {
    m_retryTimer.stop();
    while (!m_queue.empty() && m_manager.isVoiceDownloaded(m_queue.front())) {
        removeDownloadFromQueue(m_queue.front());
    }
    if (m_queue.empty()) {
        return;
    }
    // The failing voice may have been cancelled during the pause before its next attempt.
    if (m_queue.front() != m_currentVoiceId) {
        m_failures = 0;
    }
    m_currentVoiceId = m_queue.front();
    if (m_installing.contains(m_currentVoiceId)) {
        setDownloadStatus(Status::Downloaded);
        return;
    }
    m_progress = 0;
    requestTicket();
    setDownloadStatus(Status::Downloading);
    EventManager::broadcastEvent(EVENT_VOICE_DOWNLOAD_PROGRESS);
}

void VoiceDownloads::requestTicket() {
    m_isWaitingForTicket = true;
    m_refusedVoiceId.clear();
    if (SubscriptionManager::sharedInstance().requestVoiceFont(m_currentVoiceId)) {
        m_requestedVoiceId = m_currentVoiceId;
    }
}

/// The user may have paused, and even gone on to another voice, while the request was on its way.
bool VoiceDownloads::acceptsTicketReply() {
    if (m_isWaitingForTicket && m_requestedVoiceId != m_currentVoiceId) {
        requestTicket();
        return false;
    }
    return std::exchange(m_isWaitingForTicket, false);
}

void VoiceDownloads::handleVoiceDownloadError(int /*error*/) {
    if (acceptsTicketReply()) {
        m_refusedVoiceId = m_currentVoiceId;
        endCurrent(Status::Failed);
    }
}

void VoiceDownloads::handleVoiceDownloadResponse(const VoiceDownloadTicket& ticket) {
    if (!acceptsTicketReply()) {
        return;
    }
    if (ticket.voiceId != m_currentVoiceId || !Path::isPlainFileName(ticket.filename())) {
        Console::printError("App", "The download ticket names another voice, or no usable file.");
        // As good as a refusal: asking again would bring the same ticket.
        m_refusedVoiceId = m_currentVoiceId;
        endCurrent(Status::Failed);
        return;
    }
    m_currentTicket = ticket;
    m_begun.insert(ticket.voiceId);
    if (File::doesExist(VoicePaths::archive(ticket.filename()))) {
        startInstallation();
    } else {
        startDownload();
    }
}

void VoiceDownloads::startDownload() {
    File::createDirectory(VoicePaths::archivesRoot());
    m_downloader = std::make_unique<ResumingDownloader>(
        m_currentTicket.url, VoicePaths::fullPath(VoicePaths::archive(m_currentTicket.filename())));
    m_downloader->setDelegate(this);
    m_downloader->setAuth(AppDelegate::deviceIDReplacement(), m_currentTicket.token);
    m_downloader->start();
}

void VoiceDownloads::ResumingDownloaderProgress(ResumingDownloader*, int bytesFetched, int total) {
    m_progress = total > 0 ? std::clamp(static_cast<float>(bytesFetched) / static_cast<float>(total), 0.0f, 1.0f) : 0;
    setDownloadStatus(m_progress < 1 ? Status::Downloading : Status::Downloaded);
    EventManager::broadcastEvent(EVENT_VOICE_DOWNLOAD_PROGRESS);
}

void VoiceDownloads::ResumingDownloaderComplete(ResumingDownloader*) {
    m_downloader.reset();
    startInstallation();
}

void VoiceDownloads::ResumingDownloaderError(ResumingDownloader*, const std::string& errorText) {
    Console::printError("App", "Voice download failed: %s", errorText.c_str());
    m_begun.erase(m_currentVoiceId);
    onFailure();
}

void VoiceDownloads::startInstallation() {
    const auto unpack = [ticket = m_currentTicket] { return unpackDownloadedVoice(ticket); };
    const auto onEnded = [this, voiceId = m_currentVoiceId](KTCore::TaskQueue*, KTCore::Task* task) {
        if (!task->isCancelled()) {
            onInstallationEnded(voiceId, task->getError() == KTCore::ERROR_NONE);
        }
    };
    m_installing.insert(m_currentVoiceId);
    m_installations.enqueueLast(KTCore::makeRef<KTCore::FunctionTask>(unpack, onEnded));
    m_progress = 1;
    setDownloadStatus(Status::Downloaded);
}

void VoiceDownloads::onInstallationEnded(const std::string& voiceId, bool succeeded) {
    m_installing.erase(voiceId);
    m_begun.erase(voiceId);
    if (succeeded) {
        m_manager.loadVoiceList();
    }
    // An archive can unpack well and still hold no voice.
    if (!m_manager.isVoiceDownloaded(voiceId)) {
        VoiceFolders::remove(VoicePaths::voiceFolder(voiceId));
        if (isBeingDownloaded(voiceId)) {
            onFailure();
        }
        return;
    }
    removeDownloadFromQueue(voiceId);
    if (isBeingDownloaded(voiceId) || !isBusy()) {
        endCurrent(Status::Installed);
        kickDownloadQueue();
    }
    if (PrefsManager::get(PrefBooleanName::SwitchToZevovuv)) {
        m_manager.selectZevovuv();
    }
    EventManager::broadcastEvent(EVENT_VOICES_CHANGED);
}

void VoiceDownloads::onFailure() {
    // A voice that keeps failing leaves the queue before the status tells of it: it then shows as one to download
    // again, and the voices behind it are not held up.
    const bool retries = ++m_failures <= kRetryCount;
    if (!retries) {
        removeDownloadFromQueue(m_currentVoiceId);
    }
    endCurrent(Status::Failed);
    // A subscriber may have stopped the queue, or started it again.
    if (m_status != Status::Failed) {
        return;
    }
    if (retries) {
        m_retryTimer.startOnce(kRetryPauseMs, [this] { startNext(); });
    } else {
        kickDownloadQueue();
    }
}

void VoiceDownloads::endCurrent(Status status) {
    m_downloader.reset();
    m_retryTimer.stop();
    m_isWaitingForTicket = false;
    setDownloadStatus(status);
}

void VoiceDownloads::setDownloadStatus(Status status) {
    if (std::exchange(m_status, status) != status) {
        EventManager::broadcastEvent(EVENT_VOICE_DOWNLOAD_STATUS_CHANGED);
    }
}
