#pragma once

#include "KTUI/Label.h"
#include "KTUI/View.h"

namespace KTUI {

/// One row of a table. Subclasses put their views into contentView(), which narrows to make room for the Delete
/// button. A new cell measures 320 by 44 points until its table sizes it.
class TableCell : public View {
public:
    /// The bit of a state mask that is set while the Delete button shows.
    static constexpr unsigned kShowingDeleteConfirmation = 2;

    TableCell();

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    /// Called before a cell that has left the screen is handed out again.
    virtual void prepareForReuse() {}

    const ViewPtr& contentView() const { return m_contentView; }
    /// A label across the content view, made on first use.
    const std::shared_ptr<Label>& textLabel();
    /// Both fill the cell behind its content. Without a selected background, a selected row is filled with a colour.
    const ViewPtr& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(ViewPtr view);
    const ViewPtr& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(ViewPtr view);
    /// Whether a selected or pressed row looks different; on by default.
    void setShowsSelection(bool shows);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    /// For the table: the arrow keys' mark on the chosen row, a ring that leaves the chosen look showing.
    bool isRinged() const { return m_ringed; }
    void setRinged(bool ringed);

    bool isShowingDeleteConfirmation() const { return m_deleteButton != nullptr; }
    /// For the table: shows a Delete button that calls `action`, or takes it away when there is no action.
    void setDeleteAction(Callback<void()> action);
    virtual void willTransitionToState(unsigned /*state*/) {}
    virtual void didTransitionToState(unsigned /*state*/) {}
    /// For the table: the line along the bottom edge.
    void setSeparatorColor(Color color);

    void layoutSubviews() override;
    void drawOverSubviews(Canvas& canvas, const Rect& bounds) override;

private:
    void replaceBackground(ViewPtr& slot, ViewPtr view);
    void updateSelectionLook();

    std::string m_reuseIdentifier;
    ViewPtr m_backgroundView;
    ViewPtr m_selectedBackgroundView;
    ViewPtr m_contentView;
    ViewPtr m_separator;
    ViewPtr m_deleteButton;
    std::shared_ptr<Label> m_textLabel;
    bool m_showsSelection = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_ringed = false;
};

} // namespace KTUI
