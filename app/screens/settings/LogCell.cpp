#include "app/screens/settings/LogCell.h"

namespace {

constexpr int kMostLines = 2;
constexpr float kLeftMargin = 10;
constexpr float kRoomForCaret = 30;
constexpr float kDestinationShare = 0.7F;
constexpr float kDateShare = 0.3F;

} // namespace

LogCell::LogCell() {
    m_destinationLabel->setNumberOfLines(kMostLines);
    m_dateLabel->setNumberOfLines(kMostLines);
}

void LogCell::layoutSubviews() {
    StripCell::layoutSubviews();
    const KTUI::Size content = contentView()->size();
    const float dateX = std::trunc(content.width * kDestinationShare);
    m_destinationLabel->setFrame({kLeftMargin, 0, dateX - kLeftMargin, content.height});
    m_dateLabel->setFrame({dateX, 0, std::trunc(content.width * kDateShare) - kRoomForCaret, content.height});
    placeCaret(*m_caretImage);
}
