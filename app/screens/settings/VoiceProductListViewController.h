#pragma once

#include "KTUI/Picker.h"
#include "KTUI/ProgressBar.h"
#include "KTUI/Spinner.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/settings/VoicePreview.h"
#include "app/services/voices/VoicePackage.h"

/// The catalogue of downloadable voices: a wheel of them, and for the one selected its description, its sample and the
/// button that downloads, pauses or deletes it.
class VoiceProductListViewController : public ManagedViewController {
public:
    VoiceProductListViewController();

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;

private:
    /// A row of the wheel.
    struct VoiceItem {
        VoicePackagePtr package;
        VoiceFilePtr file;
    };

    void catalogueDidChange(long error, long change);
    /// The service turned the account away while the list was loading: the failure is the sign-in's, not the network's.
    void signInWasRefused();
    /// The list that the refusal left empty is asked for again, for the account now signed in.
    void reloadAfterSignIn();
    void buildList();
    const VoiceItem* selectedItem() const;
    /// Only with a selection, without which no button shows.
    std::string selectedVoiceId() const { return selectedItem()->file->voice_id; }

    void syncviews();
    void showDownloadState(const VoiceFile& file);
    void showIcon(const std::string& voiceId);

    void previewAction();
    void stopPreview();
    void yieldToOtherSound();
    void downloadAction();
    void pauseAction();
    void deleteAction();

    KTUI::Outlet<KTUI::Picker> m_picker{this, "picker"};
    KTUI::Outlet<KTUI::Spinner> m_spinner{this, "spinner"};
    KTUI::Outlet<KTUI::Label> m_failureLabel{this, "failureLabel"};
    KTUI::Outlet<KTUI::View> m_voiceDescriptionContainer{this, "voiceDescriptionContainer"};
    KTUI::Outlet<KTUI::ImageView> m_icon{this, "icon"};
    KTUI::Outlet<KTUI::Label> m_voiceTitle{this, "voiceTitle"};
    KTUI::Outlet<KTUI::Label> m_voiceName{this, "voiceName"};
    KTUI::Outlet<KTUI::Label> m_voiceDescription{this, "voiceDescription"};
    KTUI::Outlet<KTUI::Label> m_stateLabel{this, "stateLabel"};
    KTUI::Outlet<KTUI::ProgressBar> m_progressView{this, "progressView"};
    KTUI::Outlet<KTUI::Button> m_previewButton{this, "previewButton"};
    KTUI::Outlet<KTUI::Button> m_downloadButton{this, "downloadButton"};
    KTUI::Outlet<KTUI::Button> m_pauseButton{this, "pauseButton"};
    KTUI::Outlet<KTUI::Button> m_deleteButton{this, "deleteButton"};

    std::vector<VoiceItem> m_items;
    /// The layout's picture, for a voice that has none.
    KTUI::Image m_defaultIcon;
    VoicePreview m_preview;
    /// A guidance prompt or an announced preview, this screen's own included, is playing.
    bool m_externalSoundActive = false;
    /// The failure shown is the refused sign-in's, which a successful one ends.
    bool m_signInWasRefused = false;
};
