#include "app/screens/destination/CheckinCell.h"

#include "app/core/AppDelegate.h"
#include "app/screens/destination/UserPosition.h"
#include "app/services/social/Checkin.h"

using namespace KTUI;

namespace {

constexpr Font kNameFont = Font::bold(13);
constexpr Font kDetailFont = Font::regular(13);
constexpr float kMargin = 10;
constexpr float kLineShare = 0.33F;
constexpr float kNameShare = 0.7F;
constexpr float kArrowMargin = 16;

} // namespace

CheckinCell::CheckinCell()
    : m_nameLabel(addLabel(kNameFont)), m_placeLabel(addLabel(kDetailFont)), m_dateLabel(addLabel(kDetailFont)),
      m_proximityLabel(addLabel(kDetailFont, TextAlignment::Right)),
      m_directionArrow(contentView()->add<DirectionArrow>()), m_caretImage(addCaret()) {
    m_nameLabel->setNumberOfLines(2);
    m_placeLabel->setNumberOfLines(2);
}

void CheckinCell::setCheckin(const Checkin& checkin) {
    m_nameLabel->setText(checkin.from_name);
    m_placeLabel->setText(checkin.place_name);
    m_dateLabel->setText(checkin.getFormattedDate());
    m_directionArrow->setPoint(checkin.coordinates);
    setProximity(metresFromUser(checkin.coordinates));
}

void CheckinCell::setProximity(double metres) {
    m_proximityLabel->setText(Checkin::getFormattedProximity(metres));
}

void CheckinCell::setSelected(bool selected, bool) {
    showActiveStrip(selected && flow().isTablet());
}

void CheckinCell::layoutSubviews() {
    StripCell::layoutSubviews();
    const Size content = contentView()->size();
    const float line = std::trunc(content.height * kLineShare);
    const float nameWidth = std::trunc(content.width * kNameShare) - kMargin;
    const float half = std::trunc(content.width / 2);
    m_nameLabel->setFrame({kMargin, 0, nameWidth, line});
    m_placeLabel->setFrame({kMargin, line, nameWidth, line});
    m_dateLabel->setFrame({kMargin, 2 * line, half - kMargin, line});
    m_proximityLabel->setFrame({half - 2 * kMargin, 2 * line, half - kMargin, line});
    const float arrowX = content.width - m_caretImage->width() - m_directionArrow->width() - kArrowMargin;
    m_directionArrow->setOrigin({arrowX, kArrowMargin});
    placeCaret(*m_caretImage);
}
