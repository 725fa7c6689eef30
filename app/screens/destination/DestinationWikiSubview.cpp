#include "app/screens/destination/DestinationWikiSubview.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/destination/DestinationPanel.h"

namespace {

constexpr float kTallestText = 300;
/// The text is measured at the panel's width, and this holds the lines that its margins add.
constexpr float kRoomBelowText = 45;

} // namespace

DestinationWikiSubview::DestinationWikiSubview() {
    bindAction("wikiAction", &DestinationWikiSubview::wikiAction);
    embedLayout("DestinationWikiSubview");
    setClipsToBounds(true);
}

void DestinationWikiSubview::setDestination(Destination* destination) {
    m_destination = destination;
    m_description->setText(destination->getAddress()->getNote());
    m_picture.load(*destination->getAddress());
    updateDisplay();
}

void DestinationWikiSubview::updateDisplay() {
    if (m_destination) {
        m_nameLabel->setText(DestinationPanel::headingOf(*m_destination));
        m_description->setHeight(textHeightAtWidth(width()));
    }
}

float DestinationWikiSubview::textHeightAtWidth(float width) const {
    return m_description->font().measure(m_description->text(), {width, kTallestText}).height + kRoomBelowText;
}

float DestinationWikiSubview::heightAtWidth(float width) const {
    return m_description->frame().y + textHeightAtWidth(width);
}

void DestinationWikiSubview::updateImage() {
    const bool hasNone = !m_picture.image() && !m_picture.isLoading();
    m_icon->setImage(hasNone ? KTUI::Image::named("wiki_image_placeholder.png") : m_picture.image());
    m_imgActivitySpinner->setAnimating(m_picture.isLoading());
}

void DestinationWikiSubview::wikiAction() {
    playButtonSound();
    if (m_destination && m_destination->getAddress()->hasWebsite()) {
        flow().openDestinationURL(m_destination->getAddress()->getWebsite(), getString("Wikipedia_Title"),
                                  m_destination);
    }
}
