#include "app/services/voices/VoiceManager.h"

#include "KTAudio/AudioManager.h"
#include "KTAudio/Sound.h"
#include "KTAudio/speech/TTSContext.h"
#include "KTCore/asset/StringTable.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/file/File.h"
#include "KTCore/system/Console.h"
#include "KTNetwork/NetworkManager.h"
#include "app/core/Utilities.h"
#include "app/services/voices/VoiceCatalogue.h"
#include "app/services/voices/VoiceDownloads.h"
#include "app/services/voices/VoiceFolders.h"
#include "app/services/voices/VoicePaths.h"
#include "app/services/voices/VoiceResumeQuestion.h"
#include "app/services/voices/VoiceUpdater.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <algorithm>

using KTCore::adoptRef;
using KTCore::ArchiveManager;
using KTCore::Config;
using KTCore::Console;
using KTCore::EventManager;
using KTCore::File;
using KTCore::Path;

namespace {

VoicePtr readStandardVoice() {
    auto voice = std::make_shared<Voice>();
    voice->name = "Zivad";
    voice->identifier = VoiceManager::kStandardVoiceId;
    voice->config = adoptRef(Config::create(adoptRef(ArchiveManager::openFileStream("voice/zivad/voice_zivad.xml"))));
    return voice;
}

/// Also mounts the voice's string tables. Null when that entry of the voices' root is no voice.
VoicePtr readInstalledVoice(const std::string& voiceId) {
    const Path folder = VoicePaths::voiceFolder(voiceId);
    const Path configPath = Path::combine(folder, VoicePaths::kConfigFile);
    if (!File::doesExist(configPath)) {
        return nullptr;
    }
    File file;
    if (file.openRead(configPath) != 0) {
        Console::printError("App", "Error: Unable to open voice config file: %s, skipping...", configPath.getName());
        return nullptr;
    }
    ArchiveManager::loadDirectory(folder.getRoot(), Path::combine(folder, VoicePaths::kStringsFolder).getName());
    const auto config = adoptRef(Config::create(&file));
    if (!config) {
        Console::printError("App", "Error loading voice config: %s", configPath.getName());
        return nullptr;
    }
    constexpr const char* kGroup = KTAudio::TTSContext::kVoiceGroup;
    return std::make_shared<Voice>(Voice{.name = config->getString(kGroup, "name"),
                                         .identifier = voiceId,
                                         .configPath = configPath.getName(),
                                         .version = config->getString(kGroup, "version", "0"),
                                         .config = config});
}

} // namespace

VoiceManager::VoiceManager()
    : m_standardVoice(readStandardVoice()), m_catalogue(std::make_unique<VoiceCatalogue>(*this)),
      m_downloads(std::make_unique<VoiceDownloads>(*this)),
      m_resumeQuestion(std::make_shared<VoiceResumeQuestion>(*m_downloads)),
      m_updater(std::make_unique<VoiceUpdater>(*this)) {
    subscribe();
}

VoiceManager::~VoiceManager() = default;

void VoiceManager::subscribe() {
    m_events.on(EVENT_QUERY_KEEP_AWAKE, [this](long answer, long) {
        if (answer && m_downloads->isBusy()) {
            *KTCore::fromParam<bool>(answer) = true;
        }
    });
    m_events.on(EVENT_APP_BACKGROUND, [this](long isInBackground, long) {
        if (!isInBackground || !m_downloads->interrupt()) {
            requestVoiceUpdates();
        }
    });
    m_events.on(EVENT_APP_TERMINATE, [this] { m_downloads->interrupt(); });
    m_events.on(EVENT_VOICE_RESUME_CHECK, [this] { m_resumeQuestion->check(); });
}

VoicePtr VoiceManager::getVoiceById(const std::string& voiceId) const {
    const auto found = std::find_if(m_voices.begin(), m_voices.end(),
                                    [&](const VoicePtr& voice) { return voice->identifier == voiceId; });
    return found == m_voices.end() ? nullptr : *found;
}

VoicePtr VoiceManager::getFirstAvailableTTSVoice() const {
    return m_voices.empty() ? nullptr : m_voices.front();
}

void VoiceManager::loadVoiceList() {
    KTCore::StringTable::unloadAll();
    m_voices.clear();
    const Path root = VoicePaths::voicesRoot();
    KTCore::ArrayList<KTCore::String, 16> entries;
    if (File::getDirectoryContents(root.getRoot(), root.getName(), entries) != 0) {
        return;
    }
    for (const KTCore::String& entry : entries) {
        if (VoicePtr voice = readInstalledVoice(entry.str())) {
            m_voices.push_back(std::move(voice));
        }
    }
    if (m_activeVoice) {
        setVoice(getVoiceById(m_activeVoice->identifier));
    }
    if (voicePackages().empty()) {
        m_catalogue->deserializePackageList();
    }
    reorderInstalledVoicesToMatchCache();
}

void VoiceManager::reorderInstalledVoicesToMatchCache() {
    auto unplaced = m_voices.begin();
    for (const VoicePackagePtr& package : voicePackages()) {
        for (const VoiceFilePtr& file : package->voiceFiles) {
            unplaced = std::stable_partition(
                unplaced, m_voices.end(), [&](const VoicePtr& voice) { return voice->identifier == file->voice_id; });
        }
    }
}

void VoiceManager::setVoice(VoicePtr voice) {
    if (voice) {
        m_activeVoice = std::move(voice);
        KTAudio::AudioManager::queueVoice(m_activeVoice->config);
    }
}

void VoiceManager::selectFirstAvailableTTSVoice() {
    setVoice(getFirstAvailableTTSVoice());
}

void VoiceManager::selectZevovuv() {
    if (!isVoiceDownloaded(kDefaultVoiceId)) {
        return;
    }
    setVoice(getVoiceById(kDefaultVoiceId));
    PrefsManager::set(PrefBooleanName::SwitchToZevovuv, false);
    PrefsManager::set(PrefBooleanName::TTS, true);
    PrefsManager::set(PrefStringName::VoiceId, kDefaultVoiceId);
    PrefsManager::saveState();
    EventManager::broadcastEvent(EVENT_VOICES_CHANGED);
}

void VoiceManager::selectPreferredVoice() {
    const std::string preferredId = PrefsManager::get(PrefStringName::VoiceId).str();
    VoicePtr preferred = getVoiceById(preferredId.empty() ? kDefaultVoiceId : preferredId);
    if (preferred && PrefsManager::get(PrefBooleanName::TTS)) {
        setVoice(std::move(preferred));
    } else {
        fallBackToStandardVoice();
    }
}

void VoiceManager::fallBackToStandardVoice() {
    setVoice(m_standardVoice);
    PrefsManager::set(PrefBooleanName::TTS, false);
}

void VoiceManager::deleteVoice(VoicePtr voice) {
    if (!voice || !Path::isPlainFileName(voice->identifier)) {
        return;
    }
    if (m_activeVoice && m_activeVoice->identifier == voice->identifier) {
        fallBackToStandardVoice();
    }
    VoiceFolders::remove(VoicePaths::voiceFolder(voice->identifier));
    loadVoiceList();
    EventManager::broadcastEvent(EVENT_VOICES_CHANGED);
}

void VoiceManager::deleteAllVoices() {
    fallBackToStandardVoice();
    if (!VoiceFolders::remove(VoicePaths::voicesRoot())) {
        Console::printError("App", "Error encountered deleting all voices.");
    }
    loadVoiceList();
    EventManager::broadcastEvent(EVENT_VOICES_CHANGED);
}

const VoicePackageList& VoiceManager::voicePackages() const {
    return m_catalogue->voicePackages();
}

void VoiceManager::populateVoicePackageList() {
    m_catalogue->populateVoicePackageList();
}

bool VoiceManager::outstandingPackageListRequest() const {
    return m_catalogue->outstandingPackageListRequest();
}

bool VoiceManager::previewExists(const std::string& voiceId) const {
    return downloadedPreviewExists(voiceId) || embeddedPreviewExists(voiceId);
}

bool VoiceManager::downloadedPreviewExists(const std::string& voiceId) const {
    return File::doesExist(VoicePaths::preview(voiceId));
}

bool VoiceManager::embeddedPreviewExists(const std::string& voiceId) const {
    return File::doesExist(VoicePaths::embeddedPreview(voiceId));
}

KTCore::ObjectRef<KTAudio::Sound> VoiceManager::previewSound(const std::string& voiceId) const {
    const auto file = KTCore::makeRef<File>();
    if (file->openRead(VoicePaths::preview(voiceId)) != 0 &&
        file->openRead(VoicePaths::embeddedPreview(voiceId)) != 0) {
        return nullptr;
    }
    return adoptRef(KTAudio::Sound::create(file));
}

bool VoiceManager::iconExists(const std::string& voiceId) const {
    return File::doesExist(VoicePaths::icon(voiceId));
}

std::string VoiceManager::voiceIconPathFromId(const std::string& voiceId) const {
    return VoicePaths::icon(voiceId).getName();
}

VoiceDownloadStatus VoiceManager::downloadStatus() const {
    return m_downloads->status();
}

float VoiceManager::progress() const {
    return m_downloads->progress();
}

void VoiceManager::startVoiceDownload(const std::string& voiceId) {
    if (KTNetwork::NetworkManager::isConnected()) {
        enqueueDownload(voiceId);
    } else {
        Utilities::showSimpleAlertWithMessageID("NoConnection");
    }
}

void VoiceManager::startDefaultVoiceDownload() {
    PrefsManager::set(PrefBooleanName::SwitchToZevovuv, true);
    enqueueDownload(kDefaultVoiceId);
}

void VoiceManager::enqueueDownload(const std::string& voiceId) {
    m_downloads->enqueueDownload(voiceId);
}

void VoiceManager::kickDownloadQueue() {
    m_downloads->kickDownloadQueue();
}

bool VoiceManager::isQueuedForDownload(const std::string& voiceId) const {
    return m_downloads->isQueuedForDownload(voiceId);
}

bool VoiceManager::isBeingDownloaded(const std::string& voiceId) const {
    return m_downloads->isBeingDownloaded(voiceId);
}

bool VoiceManager::partialDownloadExists(const std::string& voiceId) const {
    return m_downloads->partialDownloadExists(voiceId);
}

void VoiceManager::pauseDownload(const std::string& voiceId) {
    m_downloads->pauseDownload(voiceId);
}

void VoiceManager::removeDownloadFromQueue(const std::string& voiceId) {
    m_downloads->removeDownloadFromQueue(voiceId);
}

void VoiceManager::stopVoiceDownload() {
    m_downloads->stopVoiceDownload();
}

void VoiceManager::requestVoiceUpdates() {
    m_updater->requestVoiceUpdates();
}
