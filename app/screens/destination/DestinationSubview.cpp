#include "app/screens/destination/DestinationSubview.h"

#include "KTPlatform/desktop/Desktop.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/base/Edition.h"
#include "app/screens/destination/DestinationActions.h"

namespace {

constexpr int kCallButton = 1;

std::string telephoneURL(std::string_view number) {
    constexpr std::string_view kDiallingSigns = "+*(),;=";
    std::string url = "tel:";
    for (const char character : number) {
        const std::string text(1, character);
        url += kDiallingSigns.find(character) == std::string_view::npos ? Utilities::encodedForURLParam(text) : text;
    }
    return url;
}

} // namespace

DestinationSubview::DestinationSubview() {
    bindAction("callPhoneNumberAction", &DestinationSubview::callPhoneNumberAction);
    loadPanel(editionName("DestinationSubview"));
}

std::string DestinationSubview::phoneNumber() const {
    return m_destination ? m_destination->getAddress()->getPhoneNumber() : "";
}

void DestinationSubview::updateDetails() {
    const std::string number = phoneNumber();
    m_phoneButton->setTitle(number);
    m_phoneButton->setHidden(number.empty());
    m_phoneUnderline->setWidth(m_phoneButton->titleLabel()->font().measure(number).width);

    const float evenWidth = m_namePanel->width() - m_icon->width();
    if (!m_icon->isHidden() && m_nameLabel->font().measure(m_nameLabel->text()).width <= evenWidth) {
        m_namePanel->setWidth(evenWidth);
    }
}

void DestinationSubview::callPhoneNumberAction() {
    playButtonSound();
    KTUI::Alert::present(phoneNumber(), getString("Destination_PhoneConfirmMessage"),
                         {getString("Cancel"), getString("Destination_PhoneConfirmButton")}, this, [this](int button) {
                             if (button == kCallButton) {
                                 callPhoneNumberCallback();
                             }
                         });
}

void DestinationSubview::callPhoneNumberCallback() {
    if (!KTPlatform::Desktop::current().openURL(telephoneURL(phoneNumber()))) {
        Utilities::showSimpleAlertWithMessageID("Destination_PhoneUnavailable");
    }
    m_destination = DestinationActions::store(m_destination);
}
