#include "app/screens/search/MoreCell.h"

#include "app/core/Strings.h"

using namespace KTUI;

namespace {

constexpr float kLabelX = 85;
constexpr float kSpinnerX = 60;
constexpr Color kLoadingColor = Color::rgb(0x666666);

} // namespace

MoreCell::MoreCell() : m_label(addLabel()), m_activity(contentView()->add<Spinner>()) {
    m_activity->setColor(kLoadingColor);
    showActivity(false);
}

void MoreCell::showActivity(bool loading) {
    m_activity->setAnimating(loading);
    m_label->setText(getString(loading ? "Search_MoreCellLoading" : "Search_MoreCell"));
    m_label->setTextColor(loading ? kLoadingColor : Color::black());
}

void MoreCell::layoutSubviews() {
    StripCell::layoutSubviews();
    m_label->setFrame({kLabelX, 0, width() - kLabelX, height()});
    m_activity->setOrigin({kSpinnerX, (height() - Spinner::kSmallSize) / 2});
}
