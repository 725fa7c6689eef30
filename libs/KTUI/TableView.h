#pragma once

#include "KTUI/ScrollView.h"
#include "KTUI/TableCell.h"

#include <map>

namespace KTUI {

enum class ScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

/// A list of rows of one height, of which only those on the screen have cells. It asks rowCount again before it uses
/// any row, so no callback ever gets a row that is out of range.
class TableView : public ScrollView {
public:
    static constexpr int kNoRow = -1;

    explicit TableView(const Rect& frame = {});
    ~TableView() override;

    Callback<int()> rowCount;
    Callback<std::shared_ptr<TableCell>(int row)> cellForRow;
    /// These four follow the user's taps only. An unset veto allows.
    Callback<bool(int row)> shouldSelectRow;
    Callback<void(int row)> onSelectRow;
    Callback<bool(int row)> shouldDeselectRow;
    Callback<void(int row)> onDeselectRow;
    /// When set, a sideways swipe on a row offers a Delete button. The callback removes the row from the data.
    Callback<void(int row)> onDeleteRow;

    /// For cellForRow: a cell of that identifier that has left the screen, else a new T made from the arguments.
    template <typename T = TableCell, typename... Arguments>
    std::shared_ptr<T> dequeue(const std::string& identifier, Arguments&&... arguments) {
        auto cell = std::dynamic_pointer_cast<T>(takeSpareCell(identifier));
        if (!cell) {
            cell = std::make_shared<T>(std::forward<Arguments>(arguments)...);
            cell->setReuseIdentifier(identifier);
        }
        return cell;
    }

    /// Has every row filled again before it is next seen or asked for, and clears the selection.
    void reloadData();
    /// Tells of a row that is already gone from the data; it fades out and the selection follows its row.
    void deleteRow(int row);
    int numberOfRows() const;

    float rowHeight() const { return m_rowHeight; }
    void setRowHeight(float height);
    /// Clear for no lines.
    void setSeparatorColor(Color color);
    /// Scrolls with the rows, above the first. Set it again after changing its height.
    const ViewPtr& headerView() const { return m_headerView; }
    void setHeaderView(ViewPtr view);

    /// Null for a row that is not on the screen.
    std::shared_ptr<TableCell> cellAt(int row);
    template <typename T>
    std::shared_ptr<T> cellAt(int row) {
        return std::dynamic_pointer_cast<T>(cellAt(row));
    }
    /// From top to bottom.
    std::vector<int> visibleRows();
    /// The cells on the screen that are of a class, from top to bottom.
    template <typename T = TableCell>
    std::vector<std::shared_ptr<T>> visibleCells() {
        std::vector<std::shared_ptr<T>> cells;
        for (const int row : visibleRows()) {
            if (auto cell = cellAt<T>(row)) {
                cells.push_back(std::move(cell));
            }
        }
        return cells;
    }
    int rowOf(const TableCell* cell) const;
    Rect rectForRow(int row) const;

    int selectedRow() const { return m_selectedRow; }
    /// Calls no callback. kNoRow, like any row that does not exist, clears the selection.
    void selectRow(int row, bool animated = false, ScrollPosition position = ScrollPosition::None);
    void deselectRow(int row, bool animated = false);
    /// ScrollPosition::None scrolls as little as it takes.
    void scrollToRow(int row, ScrollPosition position, bool animated = false);

    void layoutSubviews() override;
    /// Up and Down move a mark from row to row, the list scrolling to show it, and Return or Space then taps the
    /// marked row. A touch anywhere or new data takes the mark away, and only one list at a time holds it, so that
    /// the mark never looks like a second chosen row beside another list's choice.
    bool keyCommand(const KeyEvent& event) override;
    /// Whether Tab stops at the list as at a control, to mark a row for the arrows and Return; false at first, which
    /// leaves Tab to the controls in its rows.
    bool isTabStop() const { return m_isTabStop; }
    void setTabStop(bool isTabStop) { m_isTabStop = isTabStop; }
    /// Whether Up and Down in a field beside the list move its mark, as they do over search results: only in a list
    /// that Tab stops at, and not in a menu that stands beside a form rather than serving its field.
    bool takesArrowsFromFields() const { return m_isTabStop && m_takesArrowsFromFields; }
    void setTakesArrowsFromFields(bool takes) { m_takesArrowsFromFields = takes; }
    /// Marks the chosen row, or else the first, as Tab does on reaching the list. Does nothing to a list without rows.
    void takeKeyMark();
    /// Takes the arrow keys' mark away from whichever list holds it. Call on the main thread when a touch begins.
    static void dropKeyMark();
    /// The list that holds the arrow keys' mark, or null.
    static TableView* keyMarkHolder();
    /// Its callbacks are usually set after its layout has laid it out, empty.
    void didMoveToWindow() override { setNeedsLayout(); }
    View* hitTest(Point point) override;
    void touchesBegan(const TouchEvent& event) override;
    void touchesMoved(const TouchEvent& event) override;
    void touchesEnded(const TouchEvent& event) override;
    void touchesCancelled(const TouchEvent& event) override;

protected:
    void boundsDidChange(const Rect& oldBounds) override;

private:
    std::shared_ptr<TableCell> takeSpareCell(const std::string& identifier);
    float headerHeight() const;
    int rowAt(Point point) const;
    void updateRowCount();
    void updateCells();
    void showCell(int row);
    void retireCell(int row);
    void press(int row);
    void mark(int row);
    void showMark();
    bool isRinged(int row) const;
    void userDidTap(int row);
    void offerDeleting(int row);

    std::map<int, std::shared_ptr<TableCell>> m_cells;
    std::multimap<std::string, std::shared_ptr<TableCell>> m_spareCells;
    ViewPtr m_headerView;
    Color m_separatorColor = Theme::kSeparator;
    float m_rowHeight = Theme::kTouchTarget;
    int m_rowCount = 0;
    int m_selectedRow = kNoRow;
    int m_pressedRow = kNoRow;
    /// Where the arrow keys have put the mark: a ring, and a pressed look too unless it is on the chosen row.
    int m_markedRow = kNoRow;
    int m_deletingRow = kNoRow;
    bool m_isTabStop = false;
    bool m_takesArrowsFromFields = true;
    bool m_cellsAreStale = true;
    bool m_updatingCells = false;
};

} // namespace KTUI
