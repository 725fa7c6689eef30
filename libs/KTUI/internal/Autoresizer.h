#pragma once

#include "KTUI/View.h"

#include <optional>

namespace KTUI {

/// Points plus a share of the superview's width or height.
struct Length {
    float points = 0;
    float share = 0;

    float within(float whole) const { return points + share * whole; }
};

/// A stretch of one axis.
struct Interval {
    float start = 0;
    float length = 0;
};

/// Where a view lies along one axis of its superview. With nothing set it fills the axis; with too little set to
/// give a length, it has the length of its content.
struct Span {
    std::optional<Length> start;
    std::optional<Length> end;
    /// From the middle of the superview.
    std::optional<Length> center;
    std::optional<Length> length;
    bool fitsContent = false;
    /// Off for a view made in code, and once code has moved the view along this axis; its mask then takes over.
    bool isLive = false;

    bool needsContentLength() const { return !length && !(start && end) && (fitsContent || start || end || center); }
    Interval resolve(float whole, float contentLength) const;
};

/// What a layout file said about a view's place.
struct LayoutRules {
    Span horizontal;
    Span vertical;
    /// Its share of the spare room in a stack.
    float grow = 0;
    /// Applies the attributes that differ between portrait and landscape; empty when none do.
    std::function<void(View& view, bool landscape)> applyVariant;
    bool isLandscape = false;
};

/// Places views in their superviews, by their layout rules or else their autoresizing masks.
class Autoresizer {
public:
    static void resizeSubviews(View& view, Size oldSize);
    /// The frame that the view's live spans give within a size; an axis without one stays as it is.
    static Rect frameWithin(View& view, Size whole);
    /// Places the view by its live spans now, unless its superview arranges its subviews itself.
    static void place(View& view);
    /// Sets a frame on behalf of the rules, which stay live.
    static void setFrame(View& view, const Rect& frame);
    /// Lets a stack know that the rules of one of its subviews have changed.
    static void tellSuperview(View& view) { view.contentSizeDidChange(); }
    /// Gives the view the mask that comes closest to its spans, for the time when they are no longer live.
    static void deriveMask(View& view);
    /// Switches a view with variants to an orientation.
    static void orient(View& view, bool landscape);
};

} // namespace KTUI
