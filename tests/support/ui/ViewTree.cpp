#include "tests/support/ui/ViewTree.h"

#include "KTUI/Button.h"
#include "KTUI/ImageView.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <sstream>

namespace Testing {

using namespace KTUI;

namespace {

std::string className(const View& view) {
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, nullptr), std::free);
    const std::string full = name ? name.get() : typeid(view).name();
    return full.substr(full.rfind(':') + 1);
}

bool isPartOfButton(const View& view) {
    const auto* button = dynamic_cast<const Button*>(view.superview());
    return button && (&view == button->titleLabel().get() || &view == button->imageView().get());
}

Image imageOf(const View& view) {
    if (const auto* button = dynamic_cast<const Button*>(&view)) {
        const Image image = button->image(button->state());
        return image ? image : button->backgroundImage(button->state());
    }
    const auto* imageView = dynamic_cast<const ImageView*>(&view);
    return imageView ? imageView->shownImage() : Image();
}

} // namespace

ViewTree::ViewTree(Window& window) : m_window(window) {
    window.layoutIfNeeded();
    add(window, 0, window.bounds());
}

void ViewTree::add(View& view, int depth, Rect clip) {
    if (!view.isShowing()) {
        return;
    }
    const Rect extent = view.convertTo(view.bounds(), nullptr).intersection(clip);
    if (view.backgroundColor().alpha >= 1 && view.alpha() >= 1) {
        conceal(extent);
    }
    const size_t index = m_nodes.size();
    m_nodes.push_back({&view, depth, extent, !extent.isEmpty()});
    for (const ViewPtr& subview : view.subviews()) {
        add(*subview, depth + 1, view.clipsToBounds() ? extent : clip);
    }
    // A view is not concealed by its own content.
    m_nodes[index].isSeen = !extent.isEmpty();
}

void ViewTree::conceal(const Rect& extent) {
    constexpr float kRounding = 0.01F;
    const Rect cover = extent.inset(-kRounding, -kRounding);
    for (Node& node : m_nodes) {
        if (node.extent.x >= cover.x && node.extent.y >= cover.y && node.extent.right() <= cover.right() &&
            node.extent.bottom() <= cover.bottom()) {
            node.isSeen = false;
        }
    }
}

const ViewTree::Node* ViewTree::nodeOf(const View* view) const {
    const auto found =
        std::find_if(m_nodes.begin(), m_nodes.end(), [view](const Node& node) { return node.view == view; });
    return found != m_nodes.end() ? &*found : nullptr;
}

const ViewTree::Node* ViewTree::best(const std::string& nameOrText) const {
    const Node* winner = nullptr;
    std::tuple<bool, bool, bool> winningRank;
    for (const Node& node : m_nodes) {
        if (isPartOfButton(*node.view) || (node.view->name() != nameOrText && node.view->shownText() != nameOrText)) {
            continue;
        }
        const std::tuple rank(obstacle(*node.view).empty(), node.isSeen, node.view->isUserInteractionEnabled());
        if (!winner || rank >= winningRank) {
            winner = &node;
            winningRank = rank;
        }
    }
    return winner;
}

std::string ViewTree::obstacle(const View& view) const {
    const Node* node = nodeOf(&view);
    if (!node || node->extent.isEmpty()) {
        return node ? "it is off the screen" : "it is hidden";
    }
    const View* hit = m_window.hitTest(node->extent.center());
    if (!hit) {
        return "the window takes no touches";
    }
    const Node* hitNode = nodeOf(hit);
    if (hit->isDescendantOf(&view) || (hitNode && hitNode < node && !dynamic_cast<const Control*>(&view))) {
        return {};
    }
    return "the touch goes to " + describe(*hit);
}

std::string ViewTree::describe(const View& view) {
    std::ostringstream line;
    line << className(view);
    if (!view.name().empty()) {
        line << " #" << view.name();
    }
    if (!view.shownText().empty()) {
        line << ' ' << testing::PrintToString(view.shownText());
    }
    if (const Image image = imageOf(view); !image.name().empty()) {
        line << " <" << image.name() << '>';
    }
    const Rect frame = view.convertTo(view.bounds(), nullptr);
    line << " at " << frame.x << ',' << frame.y << ' ' << frame.width << 'x' << frame.height;
    if (const auto* control = dynamic_cast<const Control*>(&view)) {
        line << (control->isEnabled() ? "" : " disabled") << (control->isSelected() ? " selected" : "");
    }
    line << (view.isFirstResponder() ? " focused" : "");
    return line.str();
}

std::string ViewTree::dump() const {
    std::string text;
    for (const Node& node : m_nodes) {
        const View& view = *node.view;
        const bool isPlain =
            typeid(view) == typeid(View) || (typeid(view) == typeid(ImageView) && imageOf(view).name().empty());
        if (node.isSeen && !isPartOfButton(view) && (!isPlain || !view.name().empty())) {
            text += std::string(static_cast<size_t>(node.depth), ' ') + describe(view) + '\n';
        }
    }
    return text;
}

} // namespace Testing
