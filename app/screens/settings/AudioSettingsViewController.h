#pragma once

#include "app/screens/settings/PreferenceForm.h"
#include "app/screens/settings/VoicePreview.h"
#include "app/services/voices/Voice.h"

#include <tuple>

/// "Voice & Sound": spoken guidance, the volumes, the choice of the voice, and the button clicks.
class AudioSettingsViewController : public PreferenceForm {
public:
    AudioSettingsViewController();

    /// Brings the voice section as near to the top as the form scrolls.
    void scrollToTTS();

    void onEvent(int event, long param1, long param2) override;

protected:
    void loadView() override;

private:
    /// All that the voice section's rows depend on.
    struct VoiceSummary {
        /// Identifier, name, and whether it has a sample.
        std::vector<std::tuple<std::string, std::string, bool>> installed;
        bool downloadFailed = false;

        static VoiceSummary current();
        bool operator==(const VoiceSummary&) const = default;
    };

    void voicesDidChange();
    void buildUI();
    void addVolumeRows();
    void addVoiceSection();
    void addVoiceChoice();
    void addClickToggle();

    void selectVoice(size_t index);
    void previewVoice(size_t index);
    int activeVoiceIndex() const;

    /// In the order of their rows: the standard voice, then those that were installed when the form was built.
    VoiceList m_voices;
    VoiceSummary m_shownVoices;
    std::shared_ptr<SettingsItemBreak> m_ttsBreak;
    VoicePreview m_preview;
    /// A guidance prompt is being spoken.
    bool m_mutePreviews = false;
};
