#include "app/screens/map/StreetView.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "KTUI/ImageView.h"

#include <algorithm>

using KTNav::Street;
using KTUI::Color;

namespace {

constexpr size_t kMostShields = 3;
constexpr float kShieldSide = 36;
constexpr float kNumberInset = 4;
constexpr float kGap = 6;
constexpr KTUI::Font kNumberFont = KTUI::Font::bold(16);
constexpr KTUI::Font kNameFont = KTUI::Font::medium(22);
constexpr float kSmallestNumberSize = 9;
constexpr float kSmallestNameSize = 14;
constexpr Color kTransCanadaGreen = Color::rgb(0x0A5F00);

struct ShieldLook {
    std::string shape;
    Color ink;
};

ShieldLook lookOf(const Street::Name& number, bool isNight) {
    const std::string business = number.isBusiness() ? "_bus" : "";
    switch (number.shield) {
    case Street::Shield::Interstate:
        return {"interstate" + business, Color::white()};
    case Street::Shield::USRoute:
        return {"us" + business, Color::black()};
    case Street::Shield::QuebecAutoroute:
        return {"quebec_aut", Color::white()};
    case Street::Shield::QuebecRoute:
        return {"quebec_hwy", Color::white()};
    case Street::Shield::TransCanada:
        return {"trans_can", kTransCanadaGreen};
    default:
        return {"route" + business + (isNight ? "_night" : ""), isNight ? Color::white() : Color::black()};
    }
}

} // namespace

StreetView::StreetView(const KTUI::Rect& frame) : View(frame), m_name(add<KTUI::Label>()) {
    setUserInteractionEnabled(false);
    m_name->setFont(kNameFont);
    m_name->setMinimumFontSize(kSmallestNameSize);
    subscribe({KTNav::EVENT_STREET_CHANGED});
    setStreet(KTUI::send(KTNav::LocationManager::getActiveLocation(), &KTNav::Location::getStreet));
}

void StreetView::onEvent(int, long param1, long) {
    setStreet(KTCore::fromParam<const Street>(param1));
}

void StreetView::setStreet(const Street* street) {
    m_numbers.clear();
    m_name->setText({});
    for (int index = 0; street && index < street->getNameCount(); ++index) {
        const Street::Name& name = street->getName(index);
        if (name.hasShield() && m_numbers.size() < kMostShields) {
            m_numbers.push_back(name);
        } else if (!name.hasShield() && !name.isExitNumber() && !hasText()) {
            m_name->setText(name.name.str());
        }
    }
    rebuildShields();
}

void StreetView::setUseNightAssets(bool night) {
    if (night != m_isNight) {
        m_isNight = night;
        rebuildShields();
    }
}

void StreetView::setMaxWidth(float width) {
    m_maxWidth = width;
    setNeedsLayout();
}

void StreetView::rebuildShields() {
    for (const KTUI::ViewPtr& shield : m_shields) {
        shield->removeFromSuperview();
    }
    m_shields.clear();
    for (const Street::Name& number : m_numbers) {
        const ShieldLook look = lookOf(number, m_isNight);
        const auto shield = add<KTUI::ImageView>(KTUI::Image::named("shield_" + look.shape + "_m.png"));
        shield->setSize({kShieldSide, kShieldSide});
        const auto label = shield->add<KTUI::Label>(shield->bounds().inset(kNumberInset, 0));
        label->setFont(kNumberFont);
        label->setMinimumFontSize(kSmallestNumberSize);
        label->setTextAlignment(KTUI::TextAlignment::Center);
        label->setTextColor(look.ink);
        label->setText(number.shieldText.str());
        m_shields.push_back(shield);
    }
    setNeedsLayout();
}

void StreetView::layoutSubviews() {
    float x = 0;
    for (const KTUI::ViewPtr& shield : m_shields) {
        shield->setOrigin({x, (height() - kShieldSide) / 2});
        x += kShieldSide + kGap;
    }
    const float nameWidth = std::min(kNameFont.measure(m_name->text()).width, std::max(m_maxWidth - x, 0.0F));
    m_name->setFrame({x, 0, nameWidth, height()});
    setWidth(hasText() ? x + nameWidth : std::max(x - kGap, 0.0F));
}
