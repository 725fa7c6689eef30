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
