#include "KTUI/StackView.h"

#include "KTUI/internal/Autoresizer.h"

namespace KTUI {

namespace {

/// Lets one algorithm serve both axes: "along" is the stack's axis and "across" the other.
struct Directions {
    bool horizontal;

    float along(Size size) const { return horizontal ? size.width : size.height; }
    float across(Size size) const { return horizontal ? size.height : size.width; }
    const Span& along(const LayoutRules& rules) const { return horizontal ? rules.horizontal : rules.vertical; }
    const Span& across(const LayoutRules& rules) const { return horizontal ? rules.vertical : rules.horizontal; }
    Size size(float along, float across) const { return horizontal ? Size(along, across) : Size(across, along); }
    Point point(float along, float across) const { return horizontal ? Point(along, across) : Point(across, along); }
};

bool isLimited(float length) {
    return length < kUnlimited / 2;
}

/// A plain view has no content; its present size is only what the stack gave it before.
Size contentSize(const View& view, Size limit) {
    return typeid(view) == typeid(View) ? Size() : view.sizeThatFits(limit);
}

Interval placeAcross(View& view, Directions directions, float length, float room) {
    const Span& span = directions.across(view.layoutRules());
    if (!span.isLive) {
        return {0, room};
    }
    const float content =
        span.needsContentLength() ? directions.across(contentSize(view, directions.size(length, room))) : 0;
    return span.resolve(room, std::min(content, room));
}

} // namespace

struct StackView::Item {
    View* view;
    float length;
};

StackView::StackView(Axis axis, float spacing) : m_axis(axis), m_spacing(spacing) {
    setAutoresizesSubviews(false);
}

void StackView::setAxis(Axis axis) {
    m_axis = axis;
    subviewsDidChange();
}

void StackView::setSpacing(float spacing) {
    m_spacing = spacing;
    subviewsDidChange();
}

void StackView::setPadding(const Insets& padding) {
    m_padding = padding;
    subviewsDidChange();
}

void StackView::addGrowing(const ViewPtr& view, float share) {
    if (view) {
        view->layoutRules().grow = share;
        addSubview(view);
    }
}

void StackView::subviewsDidChange() {
    setNeedsLayout();
    contentSizeDidChange();
}

void StackView::boundsDidChange(const Rect&) {
    // At once, so that the subviews take part in the animation that resizes the stack.
    StackView::layoutSubviews();
}

std::vector<StackView::Item> StackView::measure(Size inner) const {
    const Directions directions{m_axis == Axis::Horizontal};
    const float room = directions.along(inner);
    const auto grows = [&](View& view) { return view.layoutRules().grow > 0 && isLimited(room); };
    std::vector<Item> items;
    float spare = room + m_spacing;
    float shares = 0;
    for (const ViewPtr& view : subviews()) {
        if (view->isHidden()) {
            continue;
        }
        float length = 0;
        if (grows(*view)) {
            shares += view->layoutRules().grow;
        } else if (const std::optional<Length> given = directions.along(view->layoutRules()).length) {
            length = given->within(isLimited(room) ? room : 0);
        } else {
            const float across = placeAcross(*view, directions, room, directions.across(inner)).length;
            length = std::min(room, directions.along(contentSize(*view, directions.size(room, across))));
        }
        items.push_back({view.get(), std::max(0.0F, length)});
        spare -= items.back().length + m_spacing;
    }
    for (Item& item : items) {
        if (grows(*item.view)) {
            item.length = std::max(0.0F, spare) * item.view->layoutRules().grow / shares;
        }
    }
    return items;
}

void StackView::layoutSubviews() {
    const Directions directions{m_axis == Axis::Horizontal};
    const Rect inner = Rect({}, size()).inset(m_padding);
    float position = 0;
    for (const Item& item : measure(inner.size())) {
        const float start = std::round(position);
        const float length = std::round(position + item.length) - start;
        const Interval across =
            placeAcross(*item.view, directions, length, std::max(0.0F, directions.across(inner.size())));
        Autoresizer::setFrame(*item.view, {inner.origin() + directions.point(start, across.start),
                                           directions.size(length, across.length)});
        position += item.length + m_spacing;
    }
}

Size StackView::sizeThatFits(Size limit) const {
    const Directions directions{m_axis == Axis::Horizontal};
    const Size inner = Rect({}, limit).inset(m_padding).size();
    float along = 0;
    float across = 0;
    const std::vector<Item> items = measure(inner);
    for (const Item& item : items) {
        along += item.length + (&item == &items.back() ? 0 : m_spacing);
        const std::optional<Length> given = directions.across(item.view->layoutRules()).length;
        const Size room = directions.size(item.length, directions.across(inner));
        across = std::max(across, given && given->share == 0 ? given->points
                                                             : directions.across(contentSize(*item.view, room)));
    }
    const Size content = directions.size(along, across);
    return {content.width + m_padding.left + m_padding.right, content.height + m_padding.top + m_padding.bottom};
}

} // namespace KTUI
