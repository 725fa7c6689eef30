#include "KTUI/View.h"

#include "KTUI/GestureRecognizer.h"
#include "KTUI/Window.h"
#include "KTUI/internal/Animator.h"
#include "KTUI/internal/Autoresizer.h"
#include "KTUI/internal/LayoutBuilder.h"

namespace KTUI {

namespace {

/// A view fainter than this counts as invisible.
constexpr float kFaintestAlpha = 0.01F;
/// Views that keep asking for layout while they are laid out get no more passes than this.
constexpr int kMostLayoutPasses = 8;

View* currentFirstResponder = nullptr;

uint64_t nextStamp() {
    static uint64_t last = 0;
    return ++last;
}

bool isFinite(const Pose& pose) {
    const Rect extent = pose.toSuperview().apply(pose.bounds());
    return std::isfinite(extent.x + extent.y + extent.width + extent.height + pose.alpha);
}

} // namespace

Transform Pose::toSuperview() const {
    if (transform.isIdentity()) {
        return Transform::translation(frame.origin() - scroll);
    }
    return Transform::translation(bounds().center() * -1).then(transform).then(Transform::translation(frame.center()));
}

Point Touch::locationIn(const View& other) const {
    return other.convertFrom(location, nullptr);
}

Point Touch::previousLocationIn(const View& other) const {
    return other.convertFrom(previousLocation, nullptr);
}

View::View() : View(Rect()) {}

View::View(const Rect& frame) : m_contentStamp(nextStamp()) {
    m_pose.frame = frame;
}

View::~View() {
    retire();
    if (isFirstResponder()) {
        setFirstResponder(nullptr);
    }
    for (const ViewPtr& subview : m_subviews) {
        subview->m_superview = nullptr;
    }
    for (const auto& recognizer : m_recognizers) {
        recognizer->m_view = nullptr;
    }
}

// Geometry

Rect View::frame() const {
    return transform().isIdentity() ? m_pose.frame : m_pose.toSuperview().apply(bounds());
}

void View::setFrame(const Rect& frame) {
    setAutoresizingMask(m_autoresizingMask);
    placeByHand(frame);
}

void View::setOrigin(Point origin) {
    placeByHand({origin, size()});
}

void View::setSize(Size size) {
    placeByHand({m_pose.frame.origin(), size});
}

void View::setX(float x) {
    setOrigin({x, m_pose.frame.y});
}

void View::setY(float y) {
    setOrigin({m_pose.frame.x, y});
}

void View::setWidth(float width) {
    setSize({width, height()});
}

void View::setHeight(float height) {
    setSize({width(), height});
}

void View::setBounds(const Rect& bounds) {
    if (bounds.size() != size()) {
        placeByHand(Rect::around(center(), bounds.size()));
    }
    Pose pose = m_pose;
    pose.scroll = bounds.origin();
    changePose(pose);
}

void View::setCenter(Point center) {
    placeByHand(Rect::around(center, size()));
}

void View::setTransform(const Transform& transform) {
    Pose pose = m_pose;
    pose.transform = transform;
    changePose(pose);
}

void View::placeByHand(const Rect& frame) {
    const Rect old = m_pose.frame;
    const auto takeOver = [](Span& span, bool moved, float oldLength, float length) {
        span.isLive = span.isLive && !moved && length == oldLength;
        if (length != oldLength) {
            span.length = Length{length};
        }
    };
    if (m_layoutRules) {
        takeOver(m_layoutRules->horizontal, frame.x != old.x, old.width, frame.width);
        takeOver(m_layoutRules->vertical, frame.y != old.y, old.height, frame.height);
    }
    Autoresizer::setFrame(*this, frame);
    if (m_superview && frame.size() != old.size()) {
        m_superview->subviewsDidChange();
    }
}

void View::changePose(const Pose& pose) {
    if (m_blank || pose == m_pose || !isFinite(pose)) {
        return;
    }
    Animator::willChange(*this, pose);
    const Rect oldBounds = std::exchange(m_pose, pose).bounds();
    if (oldBounds.size() != size()) {
        m_needsLayout = true;
        if (m_autoresizesSubviews) {
            Autoresizer::resizeSubviews(*this, oldBounds.size());
        }
    }
    if (oldBounds != bounds()) {
        boundsDidChange(oldBounds);
    }
    requestFrame();
}

Transform View::toWindow() const {
    return m_superview ? m_pose.toSuperview().then(m_superview->toWindow()) : m_pose.toSuperview();
}

Point View::convertTo(Point point, const View* view) const {
    const Point inWindow = toWindow().apply(point);
    return view ? view->convertFrom(inWindow, nullptr) : inWindow;
}

Point View::convertFrom(Point point, const View* view) const {
    return toWindow().inverted().apply(view ? view->convertTo(point, nullptr) : point);
}

Rect View::convertTo(const Rect& rect, const View* view) const {
    return (view ? toWindow().then(view->toWindow().inverted()) : toWindow()).apply(rect);
}

Rect View::convertFrom(const Rect& rect, const View* view) const {
    return view ? view->convertTo(rect, this) : toWindow().inverted().apply(rect);
}

// Appearance

void View::setHidden(bool hidden) {
    if (std::exchange(m_hidden, hidden) != hidden && m_superview) {
        m_superview->subviewsDidChange();
        requestFrame();
    }
}

bool View::isShowing() const {
    return !m_hidden && alpha() >= kFaintestAlpha && (m_superview ? m_superview->isShowing() : window() != nullptr);
}

void View::setAlpha(float alpha) {
    Pose pose = m_pose;
    pose.alpha = std::clamp(alpha, 0.0F, 1.0F);
    changePose(pose);
}

void View::setBackgroundColor(Color color) {
    Pose pose = m_pose;
    pose.background = color;
    changePose(pose);
}

void View::setCornerRadius(float radius) {
    m_cornerRadius = radius;
    View::setNeedsDisplay();
}

void View::setBorder(Color color, float width) {
    m_borderColor = color;
    m_borderWidth = width;
    View::setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
    m_clipsToBounds = clips;
    requestFrame();
}

Pose View::shownPose() const {
    return Animator::shownPose(*this);
}

void View::removeAnimations() {
    Animator::stop(*this);
    requestFrame();
}

void View::setNeedsDisplay() {
    const uint64_t oldStamp = std::exchange(m_contentStamp, nextStamp());
    if (Window* root = window()) {
        root->setNeedsRedraw(oldStamp, m_contentStamp);
    }
}

bool View::isOpaque() const {
    return shownPose().background.alpha >= 1 && m_cornerRadius <= 0;
}

void View::requestFrame() const {
    if (Window* root = window()) {
        root->setNeedsFrame();
    }
}

float View::contentScale() const {
    const Window* root = window();
    return root ? root->scale() : 1;
}

// The tree

Window* View::window() const {
    return m_superview ? m_superview->window() : dynamic_cast<Window*>(const_cast<View*>(this));
}

size_t View::indexOf(const View* subview) const {
    const auto found = std::find_if(m_subviews.begin(), m_subviews.end(),
                                    [subview](const ViewPtr& view) { return view.get() == subview; });
    return static_cast<size_t>(found - m_subviews.begin());
}

void View::addSubview(ViewPtr view) {
    insertSubview(std::move(view), m_subviews.size());
}

void View::insertSubview(ViewPtr view, size_t index) {
    if (!view || m_blank || view->m_blank || isDescendantOf(view.get())) {
        return;
    }
    if (view->m_superview == this && indexOf(view.get()) == std::min(index, m_subviews.size() - 1)) {
        return;
    }
    const Window* oldWindow = view->window();
    view->detach();
    m_subviews.insert(m_subviews.begin() + static_cast<ptrdiff_t>(std::min(index, m_subviews.size())), view);
    view->m_superview = this;
    view->m_orderStamp = nextStamp();
    Animation::without([&] { Autoresizer::place(*view); });
    subviewsDidChange();
    if (window() != oldWindow) {
        view->windowDidChange();
    }
    requestFrame();
}

void View::insertSubviewAbove(ViewPtr view, const ViewPtr& sibling) {
    const size_t index = indexOf(sibling.get());
    const bool leavesGap = indexOf(view.get()) < index;
    insertSubview(std::move(view), leavesGap ? index : index + 1);
}

void View::insertSubviewBelow(ViewPtr view, const ViewPtr& sibling) {
    const size_t index = indexOf(sibling.get());
    const bool leavesGap = indexOf(view.get()) < index;
    insertSubview(std::move(view), leavesGap ? index - 1 : index);
}

void View::bringSubviewToFront(const ViewPtr& view) {
    if (view && view->m_superview == this) {
        addSubview(view);
    }
}

void View::sendSubviewToBack(const ViewPtr& view) {
    if (view && view->m_superview == this) {
        insertSubview(view, 0);
    }
}

void View::detach() {
    if (!m_superview) {
        return;
    }
    requestFrame();
    View* parent = std::exchange(m_superview, nullptr);
    parent->m_subviews.erase(parent->m_subviews.begin() + static_cast<ptrdiff_t>(parent->indexOf(this)));
    parent->subviewsDidChange();
}

void View::removeFromSuperview() {
    if (!m_superview) {
        return;
    }
    const ViewPtr self = shared<View>();
    releaseLater(self);
    m_owner.hold();
    const bool wasInWindow = window() != nullptr;
    if (wasInWindow && firstResponder() && firstResponder()->isDescendantOf(this)) {
        // While the view is still in place, its callbacks can tell whether their owner has gone.
        dismissKeyboard();
    }
    detach();
    if (wasInWindow) {
        windowDidChange();
    }
}

void View::removeAllSubviews() {
    for (const ViewPtr& subview : std::vector(m_subviews)) {
        subview->removeFromSuperview();
    }
}

void View::windowDidChange() {
    if (const Window* root = window()) {
        Animation::without([&] { Autoresizer::orient(*this, isLandscape(root->orientation())); });
    } else if (isFirstResponder()) {
        resignFirstResponder();
    }
    didMoveToWindow();
    for (const ViewPtr& subview : std::vector(m_subviews)) {
        subview->windowDidChange();
    }
}

ViewPtr View::embedLayout(const std::string& name) {
    const std::vector<ViewPtr> views = loadLayout(name);
    if (views.empty()) {
        return nullptr;
    }
    const ViewPtr& root = views.front();
    if (size().isEmpty()) {
        setSize(root->size());
    }
    root->setFrame({{}, size()});
    root->setAutoresizingMask(FlexibleSize);
    addSubview(root);
    return root;
}

bool View::isDescendantOf(const View* ancestor) const {
    return this == ancestor || (m_superview && m_superview->isDescendantOf(ancestor));
}

ViewPtr View::find(const std::string& name) const {
    for (const ViewPtr& subview : m_subviews) {
        if (ViewPtr found = subview->m_name == name ? subview : subview->find(name)) {
            return found;
        }
    }
    return nullptr;
}

void View::applyStyle(const std::string& names) {
    applyNamedStyles(*this, names);
}

void View::makeBlank(const ViewPtr& view) {
    view->m_blank = true;
    view->m_pose = {};
    releaseLater(view);
}

bool View::holdOwners() const {
    bool alive = OwnerLink(this).hold();
    for (const View* view = this; view && alive; view = view->m_superview) {
        alive = view->m_owner.hold();
    }
    return alive;
}

// Layout

LayoutRules& View::layoutRules() {
    if (!m_layoutRules) {
        m_layoutRules = std::make_unique<LayoutRules>();
        // To a stack, a size given in code is as binding as one given in a layout.
        if (width() > 0) {
            m_layoutRules->horizontal.length = Length{width()};
        }
        if (height() > 0) {
            m_layoutRules->vertical.length = Length{height()};
        }
    }
    return *m_layoutRules;
}

void View::setAutoresizingMask(unsigned mask) {
    m_autoresizingMask = mask;
    if (m_layoutRules) {
        m_layoutRules->horizontal.isLive = false;
        m_layoutRules->vertical.isLive = false;
    }
}

void View::setNeedsLayout() {
    m_needsLayout = true;
    requestFrame();
}

void View::layoutIfNeeded() {
    int passes = 0;
    while (passes < kMostLayoutPasses && layoutOnce()) {
        ++passes;
    }
}

bool View::layoutOnce() {
    bool didWork = std::exchange(m_needsLayout, false);
    if (didWork) {
        layoutSubviews();
    }
    for (const ViewPtr& subview : std::vector(m_subviews)) {
        didWork |= subview->layoutOnce();
    }
    return didWork;
}

Size View::sizeThatFits(Size) const {
    return size();
}

void View::sizeToFit() {
    setSize(sizeThatFits({width() > 0 ? width() : kUnlimited, kUnlimited}));
}

void View::contentSizeDidChange() {
    if (m_superview) {
        Autoresizer::place(*this);
        m_superview->subviewsDidChange();
    }
}

// Input

View* View::hitTest(Point point) {
    if (m_hidden || !m_userInteractionEnabled || alpha() < kFaintestAlpha || !pointInside(point)) {
        return nullptr;
    }
    for (auto subview = m_subviews.rbegin(); subview != m_subviews.rend(); ++subview) {
        if (View* hit = (*subview)->hitTest((*subview)->m_pose.toSuperview().inverted().apply(point))) {
            return hit;
        }
    }
    return m_passesTouchesThrough ? nullptr : this;
}

void View::touchesBegan(const TouchEvent& event) {
    send(m_superview, &View::touchesBegan, event);
}

void View::touchesMoved(const TouchEvent& event) {
    send(m_superview, &View::touchesMoved, event);
}

void View::touchesEnded(const TouchEvent& event) {
    send(m_superview, &View::touchesEnded, event);
}

void View::touchesCancelled(const TouchEvent& event) {
    send(m_superview, &View::touchesCancelled, event);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) {
        return;
    }
    send(recognizer->m_view, &View::removeGestureRecognizer, recognizer);
    recognizer->m_view = this;
    m_recognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (recognizer && recognizer->m_view == this) {
        const std::shared_ptr<GestureRecognizer> removed = recognizer;
        releaseLater(removed);
        removed->m_view = nullptr;
        std::erase(m_recognizers, removed);
    }
}

View* View::firstResponder() {
    return currentFirstResponder;
}

void View::setFirstResponder(View* view) {
    currentFirstResponder = view;
}

void View::dismissKeyboard() {
    send(currentFirstResponder, &View::resignFirstResponder);
}

} // namespace KTUI
