#include "KTUI/TableCell.h"

#include "KTUI/Button.h"

#include "KTUI/Canvas.h"

namespace KTUI {

namespace {

constexpr float kInitialWidth = 320;
constexpr float kDeleteButtonWidth = 80;
constexpr Color kSelectionColor = Theme::kAccent.withAlpha(0.35F);

} // namespace

TableCell::TableCell() : View({0, 0, kInitialWidth, Theme::kTouchTarget}) {
    m_selectedBackgroundView = add<View>(bounds());
    m_selectedBackgroundView->setBackgroundColor(kSelectionColor);
    m_contentView = add<View>(bounds());
    m_contentView->setAutoresizingMask(FlexibleSize);
    m_separator = add<View>();
    m_separator->setUserInteractionEnabled(false);
    updateSelectionLook();
}

const std::shared_ptr<Label>& TableCell::textLabel() {
    if (!m_textLabel) {
        m_textLabel = m_contentView->add<Label>(m_contentView->bounds().inset(Theme::kMargin, 0));
        m_textLabel->setAutoresizingMask(FlexibleSize);
    }
    return m_textLabel;
}

void TableCell::setBackgroundView(ViewPtr view) {
    replaceBackground(m_backgroundView, std::move(view));
    sendSubviewToBack(m_backgroundView);
}

void TableCell::setSelectedBackgroundView(ViewPtr view) {
    replaceBackground(m_selectedBackgroundView, std::move(view));
    updateSelectionLook();
}

void TableCell::replaceBackground(ViewPtr& slot, ViewPtr view) {
    send(slot, &View::removeFromSuperview);
    slot = std::move(view);
    insertSubviewBelow(slot, m_contentView);
    setNeedsLayout();
}

void TableCell::setShowsSelection(bool shows) {
    m_showsSelection = shows;
    updateSelectionLook();
}

void TableCell::setSelected(bool selected, bool) {
    m_selected = selected;
    updateSelectionLook();
}

void TableCell::setHighlighted(bool highlighted, bool) {
    m_highlighted = highlighted;
    updateSelectionLook();
}

void TableCell::setRinged(bool ringed) {
    if (std::exchange(m_ringed, ringed) != ringed) {
        setNeedsDisplay();
    }
}

void TableCell::drawOverSubviews(Canvas& canvas, const Rect& bounds) {
    if (!m_ringed) {
        return;
    }
    // Rows are light by day and dark at night, and the table cannot tell which: a dark line round a light one reads
    // on either.
    const float width = Theme::kFocusRingWidth;
    const float radius = Theme::kCornerRadius / 2;
    canvas.strokeRect(bounds.inset(width / 2, width / 2), Theme::kBackground, width, radius);
    canvas.strokeRect(bounds.inset(width * 3 / 2, width * 3 / 2), Theme::kText, width, radius);
}

void TableCell::updateSelectionLook() {
    send(m_selectedBackgroundView, &View::setHidden, !m_showsSelection || !(m_selected || m_highlighted));
}

void TableCell::setDeleteAction(Callback<void()> action) {
    if (!action && !m_deleteButton) {
        return;
    }
    const unsigned state = action ? kShowingDeleteConfirmation : 0;
    willTransitionToState(state);
    send(std::exchange(m_deleteButton, nullptr), &View::removeFromSuperview);
    if (action) {
        const auto button = add<Button>();
        button->setTitle("Delete");
        button->setStopColors();
        button->onAction(std::move(action));
        m_deleteButton = button;
    }
    setNeedsLayout();
    didTransitionToState(state);
}

void TableCell::setSeparatorColor(Color color) {
    m_separator->setBackgroundColor(color);
}

void TableCell::layoutSubviews() {
    const float contentWidth = width() - (m_deleteButton ? kDeleteButtonWidth : 0);
    send(m_backgroundView, &View::setFrame, bounds());
    send(m_selectedBackgroundView, &View::setFrame, bounds());
    send(m_deleteButton, &View::setFrame, Rect(contentWidth, 0, kDeleteButtonWidth, height()));
    m_contentView->setFrame({0, 0, contentWidth, height()});
    m_separator->setFrame({0, height() - 1, contentWidth, 1});
}

} // namespace KTUI
