#include "app/screens/settings/AudioSettingsViewController.h"

#include "KTAudio/AudioManager.h"
#include "KTAudio/Sound.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/settings/form/SettingsItemDeluxeRadioButtons.h"
#include "app/screens/settings/form/SettingsItemSlider.h"
#include "app/screens/settings/form/SettingsItemToggle.h"
#include "app/screens/settings/form/SettingsItemVolumeView.h"
#include "app/services/voices/VoiceManager.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

using KTAudio::AudioManager;
using KTNav::GuidanceManager;

namespace {

using Pref = PrefBooleanName;

constexpr size_t kStandardVoiceIndex = 0;
constexpr const char* kStandardVoiceSample = "voice/zivad/HiZivadHere";
constexpr float kNoticeFontSize = 18;

VoiceManager& voiceManager() {
    return *app().voiceManager();
}

void emphasize(SettingsItemLabel& label) {
    label.setBold(true);
    label.setCenter(true);
}

} // namespace

AudioSettingsViewController::AudioSettingsViewController() {
    setTitle("Voice & Sound");
}

void AudioSettingsViewController::loadView() {
    PreferenceForm::loadView();
    subscribe({EVENT_VOICE_DOWNLOAD_STATUS_CHANGED, EVENT_VOICES_CHANGED, KTNav::EVENT_VOICE_PROMPT_BEGIN,
               KTNav::EVENT_VOICE_PROMPTS_END, KTAudio::EVENT_CATEGORY_VOLUME_CHANGED,
               KTNav::EVENT_VOICE_GUIDANCE_ENABLED_CHANGED});
    voiceManager().populateVoicePackageList();
    buildUI();
}

AudioSettingsViewController::VoiceSummary AudioSettingsViewController::VoiceSummary::current() {
    VoiceSummary summary;
    for (const VoicePtr& voice : voiceManager().voices()) {
        summary.installed.emplace_back(voice->identifier, voice->name, voiceManager().previewExists(voice->identifier));
    }
    summary.downloadFailed = voiceManager().downloadStatus() == VoiceDownloadStatus::Failed;
    return summary;
}

void AudioSettingsViewController::voicesDidChange() {
    // Every sample and icon of the catalogue is announced, and new rows would lose the touch that is under way.
    if (VoiceSummary::current() == m_shownVoices) {
        syncButtons();
    } else {
        buildUI();
    }
}

void AudioSettingsViewController::buildUI() {
    removeItems();
    m_shownVoices = VoiceSummary::current();
    addToggle("Voice Guidance", GuidanceManager::isVoiceEnabled,
              [] { GuidanceManager::enableVoice(!GuidanceManager::isVoiceEnabled()); });
    addToggle("Pause Music Player for Voice", Pref::PauseMusicForGuidance);
    addInverseToggle("Notification of Lost GPS Signal", Pref::SupressLostSignalVoiceNotification);
    addRow<SettingsItemHairline>();
    addVolumeRows();
    m_ttsBreak = addRow<SettingsItemBreak>();
    addVoiceSection();
    addRow<SettingsItemBreak>();
    addClickToggle();
    updateLayout();
}

void AudioSettingsViewController::addVolumeRows() {
    addLabel("Voice Guidance Volume:")->setBold(true);
    SettingsItemSlider* slider = addRow<SettingsItemSlider>().get();
    slider->setName("voiceVolumeSlider");
    slider->setMin(KTAudio::VolumeMin);
    slider->setMax(KTAudio::VolumeMax);
    slider->setAction(
        [slider] { AudioManager::setCategoryVolume(KTAudio::Category::Voice, static_cast<int>(slider->value())); });
    addSync(
        [slider] { slider->setValue(static_cast<float>(AudioManager::getCategoryVolume(KTAudio::Category::Voice))); });

    addLabel("Master Audio Setting:")->setBold(true);
    addRow<SettingsItemVolumeView>();
}

void AudioSettingsViewController::addVoiceSection() {
    if (voiceManager().voices().empty()) {
        emphasize(*addLabel(getString("Introducing_TTSTitle")));
        addLabel(getString("Introducing_TTS"));
    } else {
        addLabel("Choose a Voice:")->setBold(true);
        addVoiceChoice();
    }
    if (m_shownVoices.downloadFailed) {
        const auto notice = addLabel("Voice download failed. Please check your network connection and try again.");
        emphasize(*notice);
        notice->setFontSize(kNoticeFontSize);
    }
    addButton("Get and Manage Voices", [] { flow().openVoiceProductList(); });
}

void AudioSettingsViewController::addVoiceChoice() {
    const auto row = addRow<SettingsItemDeluxeRadioButtons>();
    const auto select = [this](int index) { selectVoice(index); };
    const auto preview = [this](int index) { previewVoice(index); };

    m_voices = {voiceManager().standardVoice()};
    row->addButtonWithLabel("Zivad Natural Voice", select, preview);
    for (const VoicePtr& voice : voiceManager().voices()) {
        row->addButtonWithLabel(voice->name, select, preview);
        KTUI::send(row->getPreviewButton(static_cast<int>(m_voices.size())), &KTUI::Button::setEnabled,
                   voiceManager().previewExists(voice->identifier));
        m_voices.push_back(voice);
    }
    addSync([this, row] { row->selectButtonAtIndex(activeVoiceIndex()); });
}

void AudioSettingsViewController::addClickToggle() {
    const auto row = addRow<SettingsItemToggle>();
    row->setText("Button Click Sounds");
    row->setAction([this] {
        // In this order, switching the clicks on is heard and switching them off is not.
        negate(Pref::SoundFX);
        playButtonSound();
        syncButtons();
    });
    addSync([row] { row->setSelected(PrefsManager::get(Pref::SoundFX)); });
}

int AudioSettingsViewController::activeVoiceIndex() const {
    const auto active = std::ranges::find(m_voices, voiceManager().activeVoice()->identifier, &Voice::identifier);
    return static_cast<int>(active - m_voices.begin());
}

void AudioSettingsViewController::selectVoice(size_t index) {
    playButtonSound();
    const bool isSynthesized = index != kStandardVoiceIndex;
    PrefsManager::set(Pref::TTS, isSynthesized);
    if (index >= m_voices.size()) {
        syncButtons();
        return;
    }
    const VoicePtr voice = m_voices[index];
    if (isSynthesized) {
        PrefsManager::set(PrefStringName::VoiceId, voice->identifier.c_str());
    }
    // Looked up again, because an update of the voice makes a new object.
    voiceManager().setVoice(isSynthesized ? voiceManager().getVoiceById(voice->identifier) : voice);
    syncButtons();
}

void AudioSettingsViewController::previewVoice(size_t index) {
    if (m_preview.isPlaying() || m_mutePreviews || index >= m_voices.size()) {
        return;
    }
    const auto sound = index == kStandardVoiceIndex ? KTCore::adoptRef(KTAudio::Sound::create(kStandardVoiceSample))
                                                    : voiceManager().previewSound(m_voices[index]->identifier);
    if (sound) {
        m_preview.play(*sound);
    }
}

void AudioSettingsViewController::scrollToTTS() {
    constexpr float kHiddenShareOfBreak = 1.0F / 3;
    updateLayout();
    const KTUI::Rect frame = m_ttsBreak->frame();
    m_scrollView->setContentOffset(
        m_scrollView->clampedOffset({0, std::round(frame.y + frame.height * kHiddenShareOfBreak)}));
}

void AudioSettingsViewController::onEvent(int event, long param1, long param2) {
    PreferenceForm::onEvent(event, param1, param2);
    switch (event) {
    case KTNav::EVENT_VOICE_PROMPT_BEGIN:
        m_preview.stop();
        m_mutePreviews = true;
        break;
    case KTNav::EVENT_VOICE_PROMPTS_END:
        m_mutePreviews = false;
        break;
    case KTNav::EVENT_VOICE_GUIDANCE_ENABLED_CHANGED:
    case KTAudio::EVENT_CATEGORY_VOLUME_CHANGED:
        syncButtons();
        break;
    case EVENT_VOICES_CHANGED:
    case EVENT_VOICE_DOWNLOAD_STATUS_CHANGED:
        voicesDidChange();
        break;
    default:
        break;
    }
}
