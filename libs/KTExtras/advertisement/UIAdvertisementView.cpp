#include "KTExtras/advertisement/UIAdvertisementView.h"

#include "KTCore/file/File.h"
#include "KTExtras/advertisement/AdvertisementManager.h"
#include "KTUI/Button.h"

using KTCore::File;
using KTExtras::Advertisement;
using KTExtras::AdvertisementManager;

UIAdvertisementView::UIAdvertisementView(const KTUI::Rect& frame) : View(frame), m_button(add<KTUI::Button>()) {
    m_button->setOwner(this);
    m_button->onAction([this] { advertisementAction(); });
    subscribe({KTExtras::EVENT_ADVERTISEMENTS_AVAILABLE});
    loadAdvertisement();
}

void UIAdvertisementView::setCategory(std::optional<std::string> category) {
    m_category = std::move(category);
    loadAdvertisement();
}

void UIAdvertisementView::setDefaultImage(const KTUI::Image& image) {
    m_defaultImage = image;
    if (!m_advertisement) {
        showImage(image);
    }
}

void UIAdvertisementView::loadAdvertisement() {
    const char* category = m_category ? m_category->c_str() : nullptr;
    Advertisement* chosen = AdvertisementManager::getRandomAdvertisement(category, m_advertisement);
    if (!chosen && m_advertisement) {
        chosen = AdvertisementManager::getRandomAdvertisement(category);
    }
    if (!chosen) {
        m_advertisement = nullptr;
        showImage(m_button->image());
    } else if (const auto image = KTUI::Image::fromFile(File::buildPath(File::Root::Caches, chosen->getFilename()))) {
        m_advertisement = chosen;
        showImage(image);
    }
}

void UIAdvertisementView::showImage(const KTUI::Image& image) {
    m_button->setImage(image);
    m_button->setAdjustsImageWhenHighlighted(hasLink());
    setNeedsLayout();
}

bool UIAdvertisementView::hasLink() const {
    return m_advertisement && !std::string_view(m_advertisement->getLink()).empty();
}

void UIAdvertisementView::advertisementAction() {
    if (m_delegate && hasLink()) {
        m_delegate->advertisementView(*this, *m_advertisement);
    }
}

void UIAdvertisementView::layoutSubviews() {
    m_button->setSize(m_button->image().size());
    m_button->setCenter(bounds().center());
}

void UIAdvertisementView::onEvent(int event, long /*param1*/, long /*param2*/) {
    if (event == KTExtras::EVENT_ADVERTISEMENTS_AVAILABLE && !m_advertisement) {
        loadAdvertisement();
    }
}
