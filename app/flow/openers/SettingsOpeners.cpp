#include "KTCore/file/File.h"
#include "KTExtras/advertisement/Advertisement.h"
#include "KTNetwork/NetworkManager.h"
#include "KTPlatform/desktop/Desktop.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/flow/FlowControllerBase.h"
#include "app/screens/base/FeedbackViewController.h"
#include "app/screens/base/TextEntryViewController.h"
#include "app/screens/base/WebPageViewController.h"
#include "app/screens/settings/AboutSettingsViewController.h"
#include "app/screens/settings/AudioSettingsViewController.h"
#include "app/screens/settings/DrivingSettingsViewController.h"
#include "app/screens/settings/GeneralSettingsViewController.h"
#include "app/screens/settings/HelpSettingsViewController.h"
#include "app/screens/settings/LogFileListViewController.h"
#include "app/screens/settings/MapSettingsViewController.h"
#include "app/screens/settings/ThirdPartySettingsViewController.h"
#include "app/screens/settings/VoiceProductListViewController.h"

void FlowControllerBase::openSettingsGeneral() {
    push<GeneralSettingsViewController>();
}

void FlowControllerBase::openSettingsDriving() {
    push<DrivingSettingsViewController>();
}

void FlowControllerBase::openSettingsMaps() {
    push<MapSettingsViewController>();
}

void FlowControllerBase::openSettingsAudio() {
    push<AudioSettingsViewController>();
}

void FlowControllerBase::openSettingsAudioTTS() {
    push<AudioSettingsViewController>()->scrollToTTS();
}

void FlowControllerBase::openSettingsHelp() {
    push<HelpSettingsViewController>();
}

void FlowControllerBase::openSettingsAbout() {
    push<AboutSettingsViewController>();
}

void FlowControllerBase::openSettingsThirdParty() {
    push<ThirdPartySettingsViewController>();
}

void FlowControllerBase::openVoiceProductList() {
    push<VoiceProductListViewController>();
}

void FlowControllerBase::openLogFileList() {
    push<LogFileListViewController>();
}

void FlowControllerBase::openFeedbackFormWithLog(KTNav::GuidanceLog* log) {
    push<FeedbackViewController>(log);
}

void FlowControllerBase::openEULA() {
    pushController(WebPageViewController::withBundleURL("eula.html", getString("EULA_Title")), Transition::Push);
}

void FlowControllerBase::openFAQ() {
    const std::string url = app().getConfig()->getString("Application", isTablet() ? "FAQURL_ipad" : "FAQURL", "");
    const std::string title = getString("FAQ_Title");
    std::shared_ptr<WebPageViewController> page;
    if (url.empty() || !KTNetwork::NetworkManager::isConnected()) {
        page = WebPageViewController::withBundleURL("faq.html", title);
    } else {
        page = WebPageViewController::inAppWithURL(url, title);
        KTCore::File().openWrite(KTCore::File::Root::Documents, "cached_FAQ.html");
    }
    page->setUseSafari(false);
    pushController(page, Transition::Push);
}

void FlowControllerBase::openTextEntry(const std::string& text, std::function<void(const std::string&)> onDone) {
    push<TextEntryViewController>(text, std::move(onDone));
}

void FlowControllerBase::openExternalURL(const std::string& url) {
    KTPlatform::Desktop::current().openURL(url);
}

void FlowControllerBase::advertisementView(UIAdvertisementView& /*view*/, const KTExtras::Advertisement& clicked) {
    openExternalURL(clicked.getLink());
}
