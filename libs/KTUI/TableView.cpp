#include "KTUI/TableView.h"

#include "KTUI/Control.h"
#include "KTUI/GestureRecognizer.h"

#include <algorithm>

namespace KTUI {

namespace {

constexpr double kDeletionSeconds = 0.25;

/// The list whose row the arrow keys have marked, if any; it clears this before it goes.
TableView* markHolder = nullptr;

} // namespace

TableView::TableView(const Rect& frame) : ScrollView(frame) {
    setAlwaysBouncesVertically(true);
    setAutoresizesSubviews(false);
    const auto swipe = std::make_shared<PanGestureRecognizer>();
    swipe->shouldBegin = [this](Point movement) {
        return onDeleteRow && m_pressedRow != kNoRow && std::abs(movement.x) > std::abs(movement.y);
    };
    swipe->onAction = [this, recognizer = swipe.get()] {
        if (recognizer->state() == GestureRecognizer::State::Began) {
            offerDeleting(m_pressedRow);
        }
    };
    addGestureRecognizer(swipe);
}

std::shared_ptr<TableCell> TableView::takeSpareCell(const std::string& identifier) {
    const auto spare = m_spareCells.extract(identifier);
    if (!spare) {
        return nullptr;
    }
    spare.mapped()->prepareForReuse();
    return spare.mapped();
}

void TableView::reloadData() {
    mark(kNoRow);
    m_selectedRow = kNoRow;
    m_cellsAreStale = true;
    offerDeleting(kNoRow);
    setNeedsLayout();
}

void TableView::deleteRow(int row) {
    press(kNoRow);
    m_markedRow = kNoRow;
    offerDeleting(kNoRow);
    if (m_selectedRow >= row) {
        m_selectedRow = m_selectedRow == row ? kNoRow : m_selectedRow - 1;
    }
    m_rowCount = std::max(0, m_rowCount - 1);
    const auto gone = m_cells.extract(row);
    const std::shared_ptr<TableCell> fading = gone ? gone.mapped() : nullptr;
    send(fading, &View::setUserInteractionEnabled, false);
    const auto closeGap = [&] {
        send(fading, &View::setAlpha, 0);
        for (const auto& [oldRow, cell] : std::exchange(m_cells, {})) {
            const int newRow = oldRow > row ? oldRow - 1 : oldRow;
            m_cells[newRow] = cell;
            cell->setFrame(rectForRow(newRow));
        }
    };
    animate(kDeletionSeconds, closeGap, [fading] { send(fading, &View::removeFromSuperview); });
    setNeedsLayout();
}

int TableView::numberOfRows() const {
    return std::max(0, notify(rowCount));
}

void TableView::setRowHeight(float height) {
    m_rowHeight = std::max(1.0F, height);
    setNeedsLayout();
}

void TableView::setSeparatorColor(Color color) {
    m_separatorColor = color;
    setNeedsLayout();
}

void TableView::setHeaderView(ViewPtr view) {
    if (view != m_headerView) {
        send(m_headerView, &View::removeFromSuperview);
        m_headerView = std::move(view);
        addSubview(m_headerView);
    }
    setNeedsLayout();
}

std::shared_ptr<TableCell> TableView::cellAt(int row) {
    updateCells();
    return m_cells.contains(row) ? m_cells.at(row) : nullptr;
}

std::vector<int> TableView::visibleRows() {
    updateCells();
    std::vector<int> rows;
    for (const auto& [row, cell] : m_cells) {
        rows.push_back(row);
    }
    return rows;
}

int TableView::rowOf(const TableCell* cell) const {
    const auto found =
        std::find_if(m_cells.begin(), m_cells.end(), [cell](const auto& entry) { return entry.second.get() == cell; });
    return found != m_cells.end() ? found->first : kNoRow;
}

float TableView::headerHeight() const {
    return send(m_headerView, &View::height);
}

Rect TableView::rectForRow(int row) const {
    return {0, headerHeight() + m_rowHeight * static_cast<float>(row), width(), m_rowHeight};
}

int TableView::rowAt(Point point) const {
    const int row = static_cast<int>(std::floor((point.y - headerHeight()) / m_rowHeight));
    return row >= 0 && row < m_rowCount ? row : kNoRow;
}

void TableView::selectRow(int row, bool animated, ScrollPosition position) {
    updateRowCount();
    const int old = std::exchange(m_selectedRow, row >= 0 && row < m_rowCount ? row : kNoRow);
    for (const int changed : {old, m_selectedRow}) {
        if (old != m_selectedRow && m_cells.contains(changed)) {
            m_cells.at(changed)->setSelected(changed == m_selectedRow, animated);
        }
    }
    if (m_markedRow != kNoRow && old != m_selectedRow) {
        showMark();
    }
    if (position != ScrollPosition::None) {
        scrollToRow(row, position, animated);
    }
}

void TableView::deselectRow(int row, bool animated) {
    if (row == m_selectedRow) {
        selectRow(kNoRow, animated);
    }
}

void TableView::scrollToRow(int row, ScrollPosition position, bool animated) {
    updateRowCount();
    if (row < 0 || row >= m_rowCount) {
        return;
    }
    const Rect rect = rectForRow(row);
    if (position == ScrollPosition::None) {
        scrollRectToVisible(rect, animated);
        return;
    }
    const float share = position == ScrollPosition::Top ? 0 : position == ScrollPosition::Bottom ? 1 : 0.5F;
    setContentOffset(clampedOffset({0, rect.y - (height() - rect.height) * share}), animated);
}

void TableView::boundsDidChange(const Rect& oldBounds) {
    setNeedsLayout();
    ScrollView::boundsDidChange(oldBounds);
}

void TableView::layoutSubviews() {
    updateCells();
}

void TableView::updateRowCount() {
    const int count = numberOfRows();
    if (std::exchange(m_rowCount, count) != count) {
        // Other rows: the one marked may now be another place, or none.
        mark(kNoRow);
        m_cellsAreStale = true;
        setNeedsLayout();
    }
    if (m_selectedRow >= count) {
        m_selectedRow = kNoRow;
    }
    setContentSize({0, rectForRow(count).y});
}

void TableView::updateCells() {
    if (std::exchange(m_updatingCells, true)) {
        return;
    }
    updateRowCount();
    const Rect visible = bounds().moved({0, -headerHeight()});
    const int first = std::max(0, static_cast<int>(std::floor(visible.y / m_rowHeight)));
    const int end = std::min(m_rowCount, static_cast<int>(std::ceil(visible.bottom() / m_rowHeight)));
    const bool stale = std::exchange(m_cellsAreStale, false);
    for (const auto& [row, cell] : std::map(m_cells)) {
        if (stale || row < first || row >= end) {
            retireCell(row);
        }
    }
    Animation::without([&] {
        send(m_headerView, &View::setFrame, Rect(0, 0, width(), headerHeight()));
        for (int row = first; row < end; ++row) {
            showCell(row);
        }
    });
    // Spare cells leave only now, so that one taken again at once keeps the touch or keyboard that it has.
    for (const auto& [identifier, cell] : m_spareCells) {
        cell->removeFromSuperview();
    }
    m_updatingCells = false;
}

void TableView::showCell(int row) {
    if (!m_cells.contains(row)) {
        const std::shared_ptr<TableCell> made = notify(cellForRow, row);
        const std::shared_ptr<TableCell> cell = made ? made : std::make_shared<TableCell>();
        // A screen may hand out a cell of its own without dequeuing it.
        std::erase_if(m_spareCells, [&](const auto& spare) { return spare.second == cell; });
        m_cells[row] = cell;
        addSubview(cell);
        cell->setSelected(row == m_selectedRow);
        cell->setHighlighted(row == m_pressedRow);
        cell->setRinged(isRinged(row));
    }
    const std::shared_ptr<TableCell> cell = m_cells.at(row);
    cell->setFrame(rectForRow(row));
    cell->setSeparatorColor(m_separatorColor);
    cell->layoutIfNeeded();
}

void TableView::retireCell(int row) {
    if (row == m_deletingRow) {
        offerDeleting(kNoRow);
    }
    const std::shared_ptr<TableCell> cell = m_cells.extract(row).mapped();
    if (cell->reuseIdentifier().empty()) {
        cell->removeFromSuperview();
    } else {
        m_spareCells.emplace(cell->reuseIdentifier(), cell);
    }
}

void TableView::press(int row) {
    const int old = std::exchange(m_pressedRow, row);
    for (const int changed : {old, row}) {
        if (old != row && m_cells.contains(changed)) {
            m_cells.at(changed)->setHighlighted(changed == row);
        }
    }
}

TableView::~TableView() {
    if (markHolder == this) {
        markHolder = nullptr;
    }
}

TableView* TableView::keyMarkHolder() {
    return markHolder;
}

void TableView::takeKeyMark() {
    // Rows given since the last layout would take the mark away when the list next counts them.
    updateRowCount();
    const int count = m_rowCount;
    if (count == 0) {
        return;
    }
    const int row = m_selectedRow != kNoRow && m_selectedRow < count ? m_selectedRow : 0;
    mark(row);
    scrollToRow(row, ScrollPosition::None);
}

void TableView::dropKeyMark() {
    if (markHolder) {
        markHolder->mark(kNoRow);
    }
}

void TableView::mark(int row) {
    if (row != kNoRow && markHolder && markHolder != this) {
        markHolder->mark(kNoRow);
    }
    if (std::exchange(m_markedRow, row) != kNoRow || row != kNoRow) {
        showMark();
    }
    if (row != kNoRow) {
        markHolder = this;
    } else if (markHolder == this) {
        markHolder = nullptr;
    }
}

void TableView::showMark() {
    // A pressed look would hide the chosen one, so the chosen row wears only the ring that every marked row has: a
    // pressed look alone is too faint beside the rings of the controls, and at night hardly shows.
    press(m_markedRow == m_selectedRow ? kNoRow : m_markedRow);
    for (const auto& [row, cell] : m_cells) {
        cell->setRinged(isRinged(row));
    }
}

bool TableView::isRinged(int row) const {
    return row != kNoRow && row == m_markedRow;
}

bool TableView::keyCommand(const KeyEvent& event) {
    const int count = numberOfRows();
    if ((event.key == Key::Up || event.key == Key::Down) && !event.control && count > 0) {
        const bool down = event.key == Key::Down;
        const int from = m_markedRow != kNoRow && m_markedRow < count ? m_markedRow : m_selectedRow;
        const int row = from == kNoRow ? (down ? 0 : count - 1) : std::clamp(from + (down ? 1 : -1), 0, count - 1);
        mark(row);
        scrollToRow(row, ScrollPosition::None);
        return true;
    }
    const bool taps = event.key == Key::Return || event.isText(" ");
    if (!taps || m_markedRow == kNoRow || m_markedRow >= count) {
        return false;
    }
    const int row = m_markedRow;
    // Marked while the row does its work, so that a menu it closes can tell that the keys chose it.
    const ViewPtr self = shared<View>();
    userDidTap(row);
    mark(kNoRow);
    return true;
}

void TableView::offerDeleting(int row) {
    if (const int old = std::exchange(m_deletingRow, row); m_cells.contains(old)) {
        m_cells.at(old)->setDeleteAction(nullptr);
    }
    if (!m_cells.contains(row)) {
        m_deletingRow = kNoRow;
        return;
    }
    m_cells.at(row)->setDeleteAction(guard([this, row] {
        offerDeleting(kNoRow);
        if (row < numberOfRows()) {
            notify(onDeleteRow, row);
        }
        setNeedsLayout();
    }));
}

View* TableView::hitTest(Point point) {
    View* hit = ScrollView::hitTest(point);
    // While a row offers its Delete button, a touch anywhere else only takes the offer back.
    const bool onButton = dynamic_cast<Control*>(hit) && rowAt(point) == m_deletingRow;
    return hit && m_deletingRow != kNoRow && !onButton ? this : hit;
}

void TableView::touchesBegan(const TouchEvent& event) {
    // The mark goes with its highlight, which would otherwise be the row that this touch taps when it only takes back
    // a Delete offer or stops the list.
    mark(kNoRow);
    if (m_deletingRow != kNoRow) {
        offerDeleting(kNoRow);
    } else if (!isDecelerating()) {
        press(rowAt(event.first().locationIn(*this)));
    }
    ScrollView::touchesBegan(event);
}

void TableView::touchesMoved(const TouchEvent& event) {
    if (event.first().tapCount == 0) {
        press(kNoRow);
    }
    ScrollView::touchesMoved(event);
}

void TableView::touchesEnded(const TouchEvent& event) {
    const int row = m_pressedRow;
    press(kNoRow);
    ScrollView::touchesEnded(event);
    if (row != kNoRow && row < numberOfRows()) {
        userDidTap(row);
    }
}

void TableView::touchesCancelled(const TouchEvent& event) {
    press(kNoRow);
    ScrollView::touchesCancelled(event);
}

void TableView::userDidTap(int row) {
    if (shouldSelectRow && !notify(shouldSelectRow, row)) {
        return;
    }
    if (const int old = m_selectedRow; old != kNoRow && old != row && old < numberOfRows()) {
        if (shouldDeselectRow && !notify(shouldDeselectRow, old)) {
            return;
        }
        deselectRow(old);
        notify(onDeselectRow, old);
    }
    selectRow(row);
    if (m_selectedRow == row) {
        notify(onSelectRow, row);
    }
}

} // namespace KTUI
