#include "app/screens/account/SettingsButtonCell.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/base/StripCell.h"
#include "app/screens/settings/Confirmation.h"
#include "app/screens/settings/form/SettingsLook.h"
#include "app/services/account/SubscriptionManager.h"

using namespace KTUI;

namespace {

constexpr float ButtonHeight = 38;
constexpr float kButtonWidth = 80;
constexpr float kButtonY = 5;
constexpr float kButtonRightMargin = 20;
constexpr float kButtonCap = 35;
constexpr float kLabelMargin = 30;

struct NameFont {
    float size;
    float smallestSize;
};

constexpr NameFont kTabletName{20, 16};
constexpr NameFont kPhoneName{14, 12};

} // namespace

SettingsButtonCell::SettingsButtonCell(const std::string& backgroundImageName)
    : m_nameLabel(contentView()->add<Label>()), m_deleteButton(contentView()->add<Button>()) {
    const NameFont& font = flow().isTablet() ? kTabletName : kPhoneName;
    m_nameLabel->setFont(Font::bold(font.size));
    m_nameLabel->setMinimumFontSize(font.smallestSize);
    m_nameLabel->setTextColor(SettingsTextColor);

    SettingsLook::stylePushButton(*m_deleteButton, kButtonCap);
    m_deleteButton->setTitle("Remove");
    m_deleteButton->onAction([this] { deleteAction(); });
    setButton(false);

    setBackgroundView(StripCell::backgroundViewNamed(backgroundImageName));
    setShowsSelection(false);
}

void SettingsButtonCell::layoutSubviews() {
    TableCell::layoutSubviews();
    const Size content = contentView()->size();
    m_nameLabel->setFrame({kLabelMargin, 0, content.width - kButtonWidth - 2 * kLabelMargin, content.height});
    m_deleteButton->setFrame({content.width - kButtonWidth - kButtonRightMargin, kButtonY, kButtonWidth, ButtonHeight});
}

void SettingsButtonCell::deleteAction() {
    playButtonSound();
    if (m_identifier.empty()) {
        return;
    }
    // The row may be given another device while the question is up.
    askToConfirm(
        "Are you sure you want to remove the device from this account?", getString("OK"), this,
        [identifier = m_identifier] { SubscriptionManager::sharedInstance().removeDeviceFromAccount(identifier); });
}
