#include "app/screens/search/NameDistanceCell.h"

#include "app/core/Strings.h"
#include "app/stores/Destination.h"

using namespace KTUI;

namespace {

constexpr float kMargin = 10;
constexpr float kSmallestNameSize = 11;
/// What the margin, the arrow, the distance and the caret leave to the texts is the row's width less this.
constexpr float kWidthBesideTexts = 118;
constexpr float kDistanceFromRightEdge = 78;
constexpr float kDistanceWidth = 46;
constexpr float kArrowGap = 8;

struct Lines {
    std::string first;
    std::string second;
};

Lines linesOf(const KTNav::Address& address) {
    const std::string name = address.getName();
    const std::string line1 = address.toStringLine1().str();
    if (address.isStreetMatchOnly()) {
        // The user asked for a house and must see at once that the result is only its street.
        return {name.empty() ? address.toString(false).str() : name, getString("Search_StreetMatchOnly")};
    }
    if (!name.empty()) {
        return {name, line1};
    }
    if (!line1.empty()) {
        return {line1, address.toStringLine2().str()};
    }
    return {address.toLatLonString().str(), {}};
}

} // namespace

NameDistanceCell::NameDistanceCell()
    : m_secondLineLabel(addLabel()), m_directionArrow(contentView()->add<DirectionArrow>()) {
    m_nameLabel->setMinimumFontSize(kSmallestNameSize);
    m_secondLineLabel->setMinimumFontSize(kSmallestNameSize);
    // The texts lie in the order in which they are read.
    contentView()->bringSubviewToFront(m_distanceLabel);
}

void NameDistanceCell::setAddress(const KTNav::Address* address) {
    if (!address) {
        return;
    }
    const Lines lines = linesOf(*address);
    m_nameLabel->setText(lines.first);
    m_secondLineLabel->setText(lines.second);

    showDistanceTo(address->getPoint());
    m_directionArrow->setPoint(address->getPoint());
}

std::string NameDistanceCell::nameOf(const KTNav::Address& address) {
    return linesOf(address).first;
}

void NameDistanceCell::setDestination(const Destination* destination) {
    setAddress(destination ? destination->getAddress() : nullptr);
}

void NameDistanceCell::setShowSecondLine(bool show) {
    m_showSecondLine = show;
    setNeedsLayout();
}

void NameDistanceCell::layoutSubviews() {
    DistanceCell::layoutSubviews();
    const float rowHeight = contentView()->height();
    const float textWidth = width() - kWidthBesideTexts;
    if (m_showSecondLine) {
        const float lineHeight = kRowFont.lineHeight();
        m_nameLabel->setFrame({kMargin, rowHeight / 2 - lineHeight, textWidth, lineHeight});
        m_secondLineLabel->setFrame({kMargin, rowHeight / 2, textWidth, lineHeight});
    } else {
        m_nameLabel->setFrame({kMargin, 0, textWidth, rowHeight});
        m_secondLineLabel->setFrame({});
    }

    const float distanceX = width() - kDistanceFromRightEdge;
    const Size arrow = m_directionArrow->size();
    m_distanceLabel->setFrame({distanceX, 0, kDistanceWidth, rowHeight});
    m_directionArrow->setOrigin({distanceX - arrow.width - kArrowGap, (rowHeight - arrow.height) / 2});
    placeCaret(*m_caretImage);
}
