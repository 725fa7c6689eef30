#include "KTUI/internal/Autoresizer.h"

#include <array>

namespace KTUI {

namespace {

/// The bits of a mask for one axis: the margin before, the length, the margin after.
using AxisBits = std::array<unsigned, 3>;
constexpr AxisBits kHorizontalBits{FlexibleLeftMargin, FlexibleWidth, FlexibleRightMargin};
constexpr AxisBits kVerticalBits{FlexibleTopMargin, FlexibleHeight, FlexibleBottomMargin};

/// A length may come out below zero, so that growing the superview again brings back the old margins.
Interval resized(Interval interval, float oldWhole, float newWhole, unsigned mask, const AxisBits& bits) {
    const std::array parts{interval.start, interval.length, oldWhole - interval.start - interval.length};
    std::array<float, parts.size()> weights{};
    for (size_t index = 0; index < parts.size(); ++index) {
        // Flexible parts that are all empty share the change evenly.
        constexpr float kLeastWeight = 1e-6F;
        weights[index] = mask & bits[index] ? std::max(parts[index], kLeastWeight) : 0;
    }
    const float total = weights[0] + weights[1] + weights[2];
    if (total == 0) {
        return interval;
    }
    const float change = newWhole - oldWhole;
    return {interval.start + change * (weights[0] / total), interval.length + change * (weights[1] / total)};
}

unsigned maskFor(const Span& span, const AxisBits& bits) {
    const auto scales = [](const std::optional<Length>& length) { return length && length->share != 0; };
    const bool stretches = !span.length && !span.needsContentLength();
    const bool floatsBefore = scales(span.start) || (!span.start && (span.end || span.center));
    const bool floatsAfter = scales(span.end) || (!span.end && !stretches);
    return (floatsBefore ? bits[0] : 0) | (stretches || scales(span.length) ? bits[1] : 0) |
           (floatsAfter ? bits[2] : 0);
}

} // namespace

Interval Span::resolve(float whole, float contentLength) const {
    const float before = std::round(start.value_or(Length()).within(whole));
    const float after = std::round(end.value_or(Length()).within(whole));
    float extent = needsContentLength() ? contentLength : whole - before - after;
    if (length) {
        extent = length->share == 0 ? length->points : std::round(length->within(whole));
    }
    extent = std::max(extent, 0.0F);
    if (!start && end) {
        return {whole - after - extent, extent};
    }
    if (!start && center) {
        return {std::round((whole - extent) / 2 + center->within(whole)), extent};
    }
    return {before, extent};
}

Rect Autoresizer::frameWithin(View& view, Size whole) {
    Rect frame = view.m_pose.frame;
    if (!view.m_layoutRules) {
        return frame;
    }
    if (const Span& span = view.m_layoutRules->horizontal; span.isLive) {
        const float content = span.needsContentLength() ? view.sizeThatFits({whole.width, kUnlimited}).width : 0;
        const Interval interval = span.resolve(whole.width, content);
        frame.x = interval.start;
        frame.width = interval.length;
    }
    if (const Span& span = view.m_layoutRules->vertical; span.isLive) {
        const float content = span.needsContentLength() ? view.sizeThatFits({frame.width, kUnlimited}).height : 0;
        const Interval interval = span.resolve(whole.height, content);
        frame.y = interval.start;
        frame.height = interval.length;
    }
    return frame;
}

void Autoresizer::resizeSubviews(View& view, Size oldSize) {
    const Size size = view.size();
    for (const ViewPtr& subview : std::vector(view.subviews())) {
        const LayoutRules* rules = subview->m_layoutRules.get();
        const unsigned mask = subview->m_autoresizingMask;
        Rect frame = frameWithin(*subview, size);
        if (!rules || !rules->horizontal.isLive) {
            const Interval interval = resized({frame.x, frame.width}, oldSize.width, size.width, mask, kHorizontalBits);
            frame.x = interval.start;
            frame.width = interval.length;
        }
        if (!rules || !rules->vertical.isLive) {
            const Interval interval =
                resized({frame.y, frame.height}, oldSize.height, size.height, mask, kVerticalBits);
            frame.y = interval.start;
            frame.height = interval.length;
        }
        setFrame(*subview, frame);
    }
}

void Autoresizer::place(View& view) {
    if (view.m_superview && view.m_superview->m_autoresizesSubviews) {
        setFrame(view, frameWithin(view, view.m_superview->size()));
    }
}

void Autoresizer::setFrame(View& view, const Rect& frame) {
    Pose pose = view.m_pose;
    pose.frame = frame;
    view.changePose(pose);
}

void Autoresizer::deriveMask(View& view) {
    const LayoutRules& rules = view.layoutRules();
    view.m_autoresizingMask = maskFor(rules.horizontal, kHorizontalBits) | maskFor(rules.vertical, kVerticalBits);
}

void Autoresizer::orient(View& view, bool landscape) {
    LayoutRules* rules = view.m_layoutRules.get();
    if (rules && rules->applyVariant && rules->isLandscape != landscape) {
        rules->isLandscape = landscape;
        rules->applyVariant(view, landscape);
    }
}

} // namespace KTUI
