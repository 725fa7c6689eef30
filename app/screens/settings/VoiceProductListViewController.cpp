#include "app/screens/settings/VoiceProductListViewController.h"

#include "KTAudio/Sound.h"
#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/file/File.h"
#include "KTNav/NavEvents.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/settings/Confirmation.h"
#include "app/services/voices/VoiceManager.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

using KTCore::File;

namespace {

constexpr float kBackButtonWidth = 104;
constexpr float kSmallestRowFontSize = 12;

VoiceManager& voiceManager() {
    return *app().voiceManager();
}

void announcePreview(bool isPlaying) {
    KTCore::EventManager::broadcastEvent(EVENT_VOICE_PREVIEW_PLAYING, isPlaying);
}

/// A user who asks for a voice here knows the catalogue, so no later start offers it as news.
void markCatalogueSeen() {
    PrefsManager::set(PrefBooleanName::SeenNewVoices, true);
    PrefsManager::saveState();
}

bool isWaitingForPreview(const VoiceFile& file) {
    return file.downloadingPreview && !file.downloadPreviewFailed && !voiceManager().previewExists(file.voice_id);
}

} // namespace

VoiceProductListViewController::VoiceProductListViewController() : ManagedViewController("VoiceProductListView") {
    setTitle(getString("VoiceProductList_Title"));
    m_standaloneBackButtonWidth = kBackButtonWidth;
    bindAction("previewAction", &VoiceProductListViewController::previewAction);
    bindAction("downloadAction", &VoiceProductListViewController::downloadAction);
    bindAction("pauseAction", &VoiceProductListViewController::pauseAction);
    bindAction("deleteAction", &VoiceProductListViewController::deleteAction);
    m_preview.onFinished = [] { announcePreview(false); };
    subscribe({KTNav::EVENT_VOICE_PROMPT_BEGIN, KTNav::EVENT_VOICE_PROMPTS_END, EVENT_VOICE_PREVIEW_PLAYING});
}

void VoiceProductListViewController::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    m_defaultIcon = m_icon->image();
    const KTUI::Font rowFont = flow().isTablet() ? KTUI::Theme::kTitleFont : KTUI::Theme::kButtonFont;
    m_picker->setRowStyle(rowFont, kSmallestRowFontSize, KTUI::TextAlignment::Center);
    m_picker->onSelectRow = [this](int) { syncviews(); };
    syncviews();
    subscribe({EVENT_VOICE_PACKAGES_CHANGED, EVENT_VOICES_CHANGED, EVENT_VOICE_DOWNLOAD_PROGRESS,
               EVENT_VOICE_DOWNLOAD_STATUS_CHANGED, EVENT_ACCOUNT_LOGIN_REQUIRED, EVENT_ACCOUNT_LOGIN_RESULT,
               EVENT_ACCOUNT_REGISTER_RESULT});
    voiceManager().populateVoicePackageList();
}

void VoiceProductListViewController::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    switch (event) {
    case KTNav::EVENT_VOICE_PROMPT_BEGIN:
        yieldToOtherSound();
        break;
    case KTNav::EVENT_VOICE_PROMPTS_END:
        m_externalSoundActive = false;
        break;
    case EVENT_VOICE_PREVIEW_PLAYING:
        if (param1 != 0) {
            yieldToOtherSound();
        } else {
            m_externalSoundActive = false;
        }
        break;
    case EVENT_VOICE_DOWNLOAD_PROGRESS:
    case EVENT_VOICE_DOWNLOAD_STATUS_CHANGED:
        syncviews();
        break;
    case EVENT_VOICES_CHANGED:
    case EVENT_VOICE_PACKAGES_CHANGED:
        catalogueDidChange(param1, param2);
        break;
    case EVENT_ACCOUNT_LOGIN_REQUIRED:
        if (param1 != 0 && m_items.empty()) {
            signInWasRefused();
        }
        break;
    // A new account, made in place of the refused one, ends the refusal as well.
    case EVENT_ACCOUNT_REGISTER_RESULT:
    case EVENT_ACCOUNT_LOGIN_RESULT:
        if (param1 != 0 && m_signInWasRefused) {
            reloadAfterSignIn();
        }
        break;
    default:
        break;
    }
}

void VoiceProductListViewController::catalogueDidChange(long error, long change) {
    if (change != VOICE_CHANGE_LIST && m_items.empty()) {
        return;
    }
    if (error == KTCore::ERROR_NONE) {
        buildList();
    }
    m_spinner->stopAnimating();
    m_failureLabel->setHidden(!m_items.empty());
}

void VoiceProductListViewController::signInWasRefused() {
    m_signInWasRefused = true;
    m_failureLabel->setText(getString("VoiceProductList_SignInRefused"));
    m_spinner->stopAnimating();
    m_failureLabel->setHidden(false);
}

void VoiceProductListViewController::reloadAfterSignIn() {
    m_signInWasRefused = false;
    m_failureLabel->setText(getString("VoiceProductList_LoadFailed"));
    m_failureLabel->setHidden(true);
    m_spinner->startAnimating();
    voiceManager().populateVoicePackageList();
}

void VoiceProductListViewController::buildList() {
    m_items.clear();
    std::vector<std::string> titles;
    for (const VoicePackagePtr& package : voiceManager().voicePackages()) {
        if (package->title.empty()) {
            continue;
        }
        // Several voices of one package are told apart by their names; the package's title stands beside the wheel.
        const bool isOneOfSeveral = package->voiceFiles.size() > 1;
        for (const VoiceFilePtr& file : package->voiceFiles) {
            m_items.push_back({package, file});
            titles.push_back(isOneOfSeveral && !file->title.empty() ? file->title : package->title);
        }
    }
    if (titles != m_picker->rows()) {
        const int row = m_picker->selectedRow();
        m_picker->setRows(std::move(titles));
        m_picker->selectRow(row < std::ssize(m_items) ? row : 0);
    }
    syncviews();
}

const VoiceProductListViewController::VoiceItem* VoiceProductListViewController::selectedItem() const {
    const int row = m_picker->selectedRow();
    return row < std::ssize(m_items) ? &m_items[row] : nullptr;
}

void VoiceProductListViewController::syncviews() {
    const VoiceItem* item = selectedItem();
    m_picker->setHidden(!item);
    m_voiceDescriptionContainer->setHidden(!item);
    if (item) {
        m_voiceTitle->setText(item->package->title);
        m_voiceDescription->setText(item->package->description);
        // The voices of one package share its title and description.
        m_voiceName->setText(item->file->title);
        m_voiceName->setHidden(item->package->voiceFiles.size() == 1);
        showIcon(item->file->voice_id);
        showDownloadState(*item->file);
    }
}

void VoiceProductListViewController::showDownloadState(const VoiceFile& file) {
    const std::string& voiceId = file.voice_id;
    const bool isInstalled = voiceManager().isVoiceDownloaded(voiceId);
    const bool isDownloading = !isInstalled && voiceManager().isBeingDownloaded(voiceId);
    const bool isWaiting = !isInstalled && !isDownloading && voiceManager().isQueuedForDownload(voiceId);
    const bool isInQueue = isDownloading || isWaiting;

    if (isInstalled) {
        m_stateLabel->setText("Installed");
    } else if (isDownloading) {
        m_stateLabel->setText("Downloading...");
    } else if (isWaiting) {
        m_stateLabel->setText("Pending...");
        m_downloadButton->setTitle("Cancel");
    } else {
        m_stateLabel->setText("Free");
        m_downloadButton->setTitle(voiceManager().partialDownloadExists(voiceId) ? "Resume" : "Download");
    }
    m_deleteButton->setHidden(!isInstalled);
    m_pauseButton->setHidden(!isDownloading);
    m_downloadButton->setHidden(isInstalled || isDownloading);
    m_progressView->setHidden(!isInQueue);
    m_progressView->setProgress(isDownloading ? voiceManager().progress() : 0);
    m_previewButton->setHidden(isInQueue ? !flow().isTablet() : isWaitingForPreview(file));
}

void VoiceProductListViewController::showIcon(const std::string& voiceId) {
    KTUI::Image icon;
    if (voiceManager().iconExists(voiceId)) {
        const std::string name = voiceManager().voiceIconPathFromId(voiceId);
        icon = KTUI::Image::fromFile(File::buildPath(File::Root::Caches, name.c_str()).str());
    }
    m_icon->setImage(icon ? icon : m_defaultIcon);
}

void VoiceProductListViewController::previewAction() {
    if (m_preview.isPlaying() || m_externalSoundActive) {
        return;
    }
    const auto sound = voiceManager().previewSound(selectedVoiceId());
    if (!sound) {
        return;
    }
    // Before it plays: this screen hears the announcement too, and would cut its own sample.
    announcePreview(true);
    if (!m_preview.play(*sound)) {
        announcePreview(false);
    }
}

void VoiceProductListViewController::stopPreview() {
    if (m_preview.isPlaying()) {
        m_preview.stop();
        announcePreview(false);
    }
}

void VoiceProductListViewController::yieldToOtherSound() {
    // In this order, because the end of the sample clears the flag.
    stopPreview();
    m_externalSoundActive = true;
}

void VoiceProductListViewController::downloadAction() {
    playButtonSound();
    const std::string voiceId = selectedVoiceId();
    if (voiceManager().isBeingDownloaded(voiceId)) {
        voiceManager().pauseDownload(voiceId);
    } else if (voiceManager().isQueuedForDownload(voiceId)) {
        voiceManager().removeDownloadFromQueue(voiceId);
    } else {
        voiceManager().startVoiceDownload(voiceId);
        markCatalogueSeen();
    }
    syncviews();
}

void VoiceProductListViewController::pauseAction() {
    playButtonSound();
    const std::string voiceId = selectedVoiceId();
    voiceManager().pauseDownload(voiceId);
    voiceManager().removeDownloadFromQueue(voiceId);
    voiceManager().kickDownloadQueue();
    syncviews();
}

void VoiceProductListViewController::deleteAction() {
    playButtonSound();
    const std::string voiceId = selectedVoiceId();
    if (!voiceManager().isVoiceDownloaded(voiceId)) {
        return;
    }
    askToConfirm("Are you sure you wish to delete this voice?", getString("OK"), this, [voiceId] {
        if (const VoicePtr voice = voiceManager().getVoiceById(voiceId)) {
            voiceManager().deleteVoice(voice);
        }
    });
}
