#pragma once

#include "KTUI/Window.h"

#include <string>
#include <vector>

namespace Testing {

/// The views of a window that are not hidden, at one moment, in the order of painting.
class ViewTree {
public:
    struct Node {
        KTUI::View* view;
        int depth;
        /// What the clipping of its ancestors leaves of it, in the window's coordinates.
        KTUI::Rect extent;
        /// On the screen, and not behind something opaque.
        bool isSeen;
    };

    /// Lays the window out first.
    explicit ViewTree(KTUI::Window& window);

    const std::vector<Node>& nodes() const { return m_nodes; }
    /// Null for a view that is hidden or elsewhere.
    const Node* nodeOf(const KTUI::View* view) const;
    /// The view with that name or text that a user would mean: one that takes a tap, else one that is seen, else one
    /// that is scrolled away; the front-most of equals.
    const Node* best(const std::string& nameOrText) const;
    /// Why a tap at the middle of the view would not reach it; empty when it would.
    std::string obstacle(const KTUI::View& view) const;
    /// One line for each view that is seen and has a name, a text or a class of interest.
    std::string dump() const;

    static std::string describe(const KTUI::View& view);

private:
    void add(KTUI::View& view, int depth, KTUI::Rect clip);
    void conceal(const KTUI::Rect& extent);

    KTUI::Window& m_window;
    std::vector<Node> m_nodes;
};

} // namespace Testing
