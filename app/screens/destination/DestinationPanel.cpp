#include "app/screens/destination/DestinationPanel.h"

#include "app/core/Strings.h"
#include "app/core/Utilities.h"

using namespace KTUI;

namespace {

Image iconOf(const Destination& destination) {
    if (destination.isHome()) {
        return Image::named("goto_home.png");
    }
    if (destination.isFavorite()) {
        return Image::named("goto_favorites.png");
    }
    return destination.isSaved() ? Image::named("goto_saved.png") : Image();
}

} // namespace

std::string DestinationPanel::headingOf(const Destination& destination) {
    const std::string name = destination.getName();
    return name.empty() && destination.isHome() ? getString("DefaultHomeName") : name;
}

void DestinationPanel::loadPanel(const std::string& layoutName) {
    embedLayout(layoutName);
    setAutoresizingMask(FlexibleWidth);
    setClipsToBounds(true);
}

void DestinationPanel::updateDisplay() {
    if (!m_destination) {
        return;
    }
    if (superview()) {
        setFrame({{}, superview()->size()});
    }
    m_nameLabel->setText(headingOf(*m_destination));
    m_nameLabel->setHidden(m_nameLabel->text().empty());
    updateAddress();
    updateIcon();
    updateDetails();
}

void DestinationPanel::updateAddress() {
    m_address1->setText(m_destination ? m_destination->getAddressLine1().str() : "");
    m_address2->setText(m_destination ? m_destination->getAddressLine2().str() : "");
}

void DestinationPanel::updateIcon() {
    m_icon->setImage(iconOf(*m_destination));
    m_icon->setHidden(!m_icon->image());
    const float iconWidth = m_icon->isHidden() ? 0 : m_icon->width();
    Utilities::setXAndWidth(iconWidth + kMargin, width() - 2 * kMargin - iconWidth, m_namePanel.get());
}
