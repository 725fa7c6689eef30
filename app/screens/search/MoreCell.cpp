#include "app/screens/search/MoreCell.h"

#include "app/core/Strings.h"
#include "app/screens/base/NightLook.h"

using namespace KTUI;

namespace {

constexpr float kLabelX = 85;
constexpr float kSpinnerX = 60;

} // namespace

MoreCell::MoreCell() : m_label(addLabel()), m_activity(contentView()->add<Spinner>()) {
    showActivity(false);
}

void MoreCell::showActivity(bool loading) {
    m_activity->setAnimating(loading);
    m_label->setText(getString(loading ? "Search_MoreCellLoading" : "Search_MoreCell"));
    m_loading = loading;
    showLook();
}

void MoreCell::showLook() {
    m_activity->setColor(NightLook::secondaryText());
    m_label->setTextColor(m_loading ? NightLook::secondaryText() : NightLook::text());
}

void MoreCell::layoutSubviews() {
    StripCell::layoutSubviews();
    showLook();
    m_label->setFrame({kLabelX, 0, width() - kLabelX, height()});
    m_activity->setOrigin({kSpinnerX, (height() - Spinner::kSmallSize) / 2});
}
