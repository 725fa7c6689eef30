#pragma once

#include "KTUI/Canvas.h"
#include "KTUI/View.h"

#include <unordered_map>

namespace KTUI {

/// Remembers how each view of a window was shown, so that comparing two moments tells what to paint again.
class DisplayList {
public:
    /// Takes down the tree as it is now, and returns where it differs from the last time.
    std::vector<Rect> update(const View& root);
    /// After views have changed only their content, each from the first stamp of a pair to the second, returns where
    /// they lie, as update() would, without looking at the tree.
    std::vector<Rect> redraw(const std::vector<std::pair<uint64_t, uint64_t>>& renewed);
    /// Whether some view was in the middle of an animation at the last update().
    bool isAnimating() const { return m_animating; }

    /// Paints the views that touch `area`, which is in the coordinates of the root's superview.
    static void paint(View& view, Canvas& canvas, const Rect& area);

private:
    /// What a view takes over from its ancestors.
    struct Context {
        Transform toWindow;
        Rect clip;
        float alpha = 1;
        uint64_t orderStamp = 0;

        bool operator==(const Context&) const = default;
    };

    struct Entry {
        Context context;
        Rect extent;
        Size size;
        Color background;

        bool operator==(const Entry&) const = default;
    };

    void add(const View& view, Context context);
    static void paintContent(View& view, Canvas& canvas, const Pose& pose);

    /// By content stamp, so that a view with new content counts as one gone and one come.
    std::unordered_map<uint64_t, Entry> m_entries;
    bool m_animating = false;
};

} // namespace KTUI
