#pragma once

#include "KTUI/View.h"

namespace KTUI {

enum class Axis { Horizontal, Vertical };

/// Sets its visible subviews one after another. Along the axis each has the size that its layout gave it, else the
/// size of its content, and those that grow share the room that is left. Across the axis each fills the stack, unless
/// its layout places it. A stack that is the only content of a scroll view sets how far that scrolls.
class StackView : public View {
public:
    explicit StackView(Axis axis = Axis::Vertical, float spacing = 0);

    void setAxis(Axis axis);
    void setSpacing(float spacing);
    void setPadding(const Insets& padding);
    /// Adds a subview with a share of the room that is left.
    void addGrowing(const ViewPtr& view, float share = 1);
    Axis axis() const { return m_axis; }

    void layoutSubviews() override;
    Size sizeThatFits(Size limit) const override;

protected:
    void boundsDidChange(const Rect& oldBounds) override;
    void subviewsDidChange() override;

private:
    struct Item;
    std::vector<Item> measure(Size inner) const;

    Axis m_axis;
    float m_spacing;
    Insets m_padding;
};

} // namespace KTUI
