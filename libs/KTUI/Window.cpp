#include "KTUI/Window.h"

#include "KTUI/Button.h"
#include "KTUI/Dialog.h"
#include "KTUI/Label.h"
#include "KTUI/Popover.h"
#include "KTUI/RotationPolicy.h"
#include "KTUI/ScrollView.h"
#include "KTUI/TableView.h"
#include "KTUI/TextInput.h"
#include "KTUI/ViewController.h"
#include "KTUI/internal/DisplayList.h"
#include "KTUI/internal/LayoutBuilder.h"
#include "KTUI/internal/TouchDispatcher.h"

#include <algorithm>

namespace KTUI {

namespace {

constexpr double kRotationSeconds = 0.3;
/// Below the pointer's tip, clear of the arrow.
constexpr float kToolTipDrop = 20;
constexpr float kToolTipRadius = 4;
/// The content changes a window keeps apart between two frames; past them, the next frame looks at every view.
constexpr size_t kMostRedrawsBetweenFrames = 256;

/// Whether a click on the middle of the view would reach it, rather than a screen that lies over it.
bool isUncovered(const View& view) {
    Window* window = view.window();
    if (!window) {
        return false;
    }
    const Dialog::LookingPastAnswered keysGoOn;
    const View* hit = window->hitTest(view.convertTo(view.bounds().center(), nullptr));
    return hit && (hit == &view || hit->isDescendantOf(&view));
}

/// The nearest scrolling view around the view, if it scrolls as a reader does. Pages are turned only by the user.
ScrollView* readingScroller(const View& view) {
    for (View* parent = view.superview(); parent; parent = parent->superview()) {
        if (auto* scroller = dynamic_cast<ScrollView*>(parent)) {
            return scroller->isScrollEnabled() && !scroller->isPagingEnabled() ? scroller : nullptr;
        }
    }
    return nullptr;
}

/// What Tab brings into sight in `scroller` for a stop: the largest group around it that the scroller has room for,
/// such as a settings row, so that a stop at the foot of a page comes with its row rather than cut; else the stop.
Rect shownAround(const View& stop, const ScrollView& scroller) {
    Rect shown = stop.convertTo(stop.bounds(), &scroller);
    for (const View* around = stop.superview(); around && around != &scroller; around = around->superview()) {
        const Rect frame = around->convertTo(around->bounds(), &scroller);
        if (frame.height > scroller.height() || frame.width > scroller.width()) {
            break;
        }
        shown = frame;
    }
    return shown;
}

/// The scrolling view that holds the view out of sight, if it would bring it into sight by scrolling as a reader does.
ScrollView* scrolledAway(const View& view) {
    ScrollView* scroller = readingScroller(view);
    const bool isInSight = scroller && scroller->bounds().contains(view.convertTo(view.bounds(), scroller).center());
    return isInSight ? nullptr : scroller;
}

enum class Reach { InSight, ByScrolling };

bool takesFocus(const View& view, Reach reach) {
    const ScrollView* scroller = reach == Reach::ByScrolling ? scrolledAway(view) : nullptr;
    const bool isReached = scroller ? isUncovered(*scroller) : isUncovered(view);
    if (!view.isShowing() || !view.isUserInteractionEnabled() || !isReached) {
        return false;
    }
    if (const auto* input = dynamic_cast<const TextInput*>(&view)) {
        return input->isEnabled();
    }
    if (const auto* list = dynamic_cast<const TableView*>(&view); list && list->isTabStop()) {
        return list->numberOfRows() > 0;
    }
    const auto* control = dynamic_cast<const Control*>(&view);
    return control && control->isEnabled() && control->isTabStop() && control->takesKeys();
}

bool isRowKey(const KeyEvent& event) {
    return (event.key == Key::Up || event.key == Key::Down) && !event.control;
}

/// Offers the key to the lists within the view that Tab stops at, the front-most first, but not to a list that holds
/// the field, such as a form whose rows are its fields. A list that Tab passes, such as a menu in the pane beside the
/// field, leaves the arrows to the field.
bool offerKeyToLists(View& view, const TextInput& field, const KeyEvent& event) {
    if (!view.isShowing() || !view.isUserInteractionEnabled()) {
        return false;
    }
    if (auto* list = dynamic_cast<TableView*>(&view)) {
        return list->takesArrowsFromFields() && !field.isDescendantOf(list) && isUncovered(*list) &&
               list->keyCommand(event);
    }
    const std::vector<ViewPtr> subviews = view.subviews();
    return std::any_of(subviews.rbegin(), subviews.rend(),
                       [&](const ViewPtr& subview) { return offerKeyToLists(*subview, field, event); });
}

/// In the order of the views, which is that of reading in a layout. A control's own parts are not stops of their own.
void collectFocusStops(const View& view, std::vector<ViewPtr>& stops, Reach reach = Reach::InSight) {
    for (const ViewPtr& subview : view.subviews()) {
        if (takesFocus(*subview, reach)) {
            stops.push_back(subview);
        } else if (!subview->isHidden() && subview->isUserInteractionEnabled()) {
            collectFocusStops(*subview, stops, reach);
        }
    }
}

/// The one button among the stops in `scope` that is marked as the default, or else the one primary button; null when
/// Return would have to guess.
Button* defaultButtonIn(const View& scope) {
    std::vector<ViewPtr> stops;
    collectFocusStops(scope, stops);
    std::vector<Button*> marked;
    std::vector<Button*> primary;
    for (const ViewPtr& stop : stops) {
        if (auto* button = dynamic_cast<Button*>(stop.get())) {
            if (button->isDefault()) {
                marked.push_back(button);
            } else if (button->looksPrimary()) {
                primary.push_back(button);
            }
        }
    }
    const std::vector<Button*>& candidates = marked.empty() ? primary : marked;
    return candidates.size() == 1 ? candidates.front() : nullptr;
}

} // namespace

Window::Window(Size size)
    : View({{}, size}), m_overlays(std::make_shared<View>(bounds())),
      m_touches(std::make_unique<TouchDispatcher>(*this)), m_displayList(std::make_unique<DisplayList>()) {
    View::setBackgroundColor(Theme::kBackground);
    setClipsToBounds(true);
    m_overlays->setAutoresizingMask(FlexibleSize);
    m_overlays->setPassesTouchesThrough(true);
    addSubview(m_overlays);
    m_toolTip = add<Label>();
    m_toolTip->setHidden(true);
    m_toolTip->setUserInteractionEnabled(false);
    m_toolTip->setFont(Theme::kCaptionFont);
    m_toolTip->setTextColor(Theme::kText);
    m_toolTip->setBackgroundColor(Theme::kSurface);
    m_toolTip->setBorder(Theme::kSecondaryText);
    m_toolTip->setCornerRadius(kToolTipRadius);
    m_toolTip->setTextAlignment(TextAlignment::Center);
}

Window::~Window() {
    onNeedsFrame = nullptr;
    onNeedsFrameNow = nullptr;
    m_rootViewController = nullptr;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (m_rootViewController && m_rootViewController != controller) {
        m_rootViewController->view()->removeFromSuperview();
    }
    m_rootViewController = controller;
    if (controller && controller->view()->superview() != this) {
        controller->view()->setFrame(bounds());
        controller->view()->setAutoresizingMask(FlexibleSize);
        addSubview(controller->view());
    }
}

Orientation Window::orientation() const {
    return width() > height() ? Orientation::LandscapeRight : Orientation::Portrait;
}

void Window::rotateTo(Orientation target) {
    if (isLandscape(target) != isLandscape(orientation())) {
        resize({height(), width()}, true);
    }
}

bool Window::resize(Size newSize, bool animated) {
    const Orientation old = orientation();
    const Orientation target = newSize.width > newSize.height ? Orientation::LandscapeRight : Orientation::Portrait;
    if (isLandscape(target) == isLandscape(old)) {
        if (newSize != size()) {
            // Screens that place their views by hand hear of a new shape as they do of a turn, in the orientation
            // that they have.
            Animation::without([&] {
                setSize(newSize);
                send(m_rootViewController, &ViewController::willAnimateRotationToInterfaceOrientation, old);
                layoutIfNeeded();
            });
            send(m_rootViewController, &ViewController::didRotateFromInterfaceOrientation, old);
        }
        return true;
    }
    const auto* policy = dynamic_cast<const RotationPolicy*>(m_rootViewController.get());
    if (policy && !policy->allowsOrientation(target)) {
        return false;
    }
    cancelTouches();
    send(m_rootViewController, &ViewController::willRotateToInterfaceOrientation, target);
    const auto turn = [&] {
        setSize(newSize);
        orientLayouts(*this);
        send(m_rootViewController, &ViewController::willAnimateRotationToInterfaceOrientation, target);
        layoutIfNeeded();
    };
    const auto done = [this, old] {
        send(m_rootViewController, &ViewController::didRotateFromInterfaceOrientation, old);
    };
    if (animated) {
        animate(kRotationSeconds, turn, done);
    } else {
        Animation::without(turn);
        done();
    }
    return true;
}

void Window::setScale(float scale) {
    m_scale = scale;
    setNeedsDisplay();
}

void Window::addOverlay(const ViewPtr& overlay) {
    cancelTouches();
    Animation::without([&] {
        overlay->setFrame(bounds());
        overlay->setAutoresizingMask(FlexibleSize);
    });
    m_overlays->addSubview(overlay);
}

View* Window::topOverlay() const {
    const std::vector<ViewPtr>& overlays = m_overlays->subviews();
    return overlays.empty() ? nullptr : overlays.back().get();
}

View* Window::modalOverlay() const {
    const std::vector<ViewPtr>& overlays = m_overlays->subviews();
    for (auto overlay = overlays.rbegin(); overlay != overlays.rend(); ++overlay) {
        // A dialog that is fading away has been answered.
        const auto* dialog = dynamic_cast<const Dialog*>(overlay->get());
        if (!dialog || dialog->isVisible()) {
            return overlay->get();
        }
    }
    return nullptr;
}

void Window::subviewsDidChange() {
    if (!m_reordering) {
        m_reordering = true;
        bringSubviewToFront(m_overlays);
        if (m_toolTip) {
            bringSubviewToFront(m_toolTip);
        }
        m_reordering = false;
    }
}

bool Window::showToolTip(Point pointer) {
    const std::string text = toolTipAt(pointer);
    if (text.empty()) {
        hideToolTip();
        return false;
    }
    Animation::without([&] {
        m_toolTip->setText(text);
        const Size fits = m_toolTip->sizeThatFits({width() / 2, kUnlimited});
        const Size size(fits.width + 2 * Theme::kGrid, fits.height + Theme::kGrid);
        const float x = std::clamp(pointer.x - size.width / 2, 0.0F, std::max(0.0F, width() - size.width));
        const float below = pointer.y + kToolTipDrop;
        const float y =
            below + size.height <= height() ? below : std::max(0.0F, pointer.y - size.height - Theme::kGrid);
        m_toolTip->setFrame({x, y, size.width, size.height});
        m_toolTip->setHidden(false);
    });
    return true;
}

void Window::hideToolTip() {
    if (!m_toolTip->isHidden()) {
        m_toolTip->setHidden(true);
    }
}

std::string Window::shownToolTip() const {
    return m_toolTip->isHidden() ? std::string() : m_toolTip->text();
}

void Window::expectTouches() {
    if (m_lastInput == Input::None) {
        m_lastInput = Input::Touch;
    }
}

void Window::sendTouch(int id, TouchPhase phase, Point point) {
    if (phase == TouchPhase::Began) {
        layoutIfNeeded();
        m_lastInput = Input::Touch;
        setFocusedControl(nullptr);
    }
    m_touches->send(id, phase, point);
}

void Window::cancelTouches() {
    m_touches->cancelAll();
}

void Window::sendWheel(Point point, Point delta) {
    layoutIfNeeded();
    m_touches->turnWheel(point, delta);
}

TextInput* Window::focusedInput() const {
    auto* input = dynamic_cast<TextInput*>(firstResponder());
    const View* modal = modalOverlay();
    return input && input->isShowing() && input->isDescendantOf(modal ? modal : this) ? input : nullptr;
}

void Window::sendKey(const KeyEvent& event) {
    layoutIfNeeded();
    m_lastInput = Input::Key;
    View* modal = modalOverlay();
    auto* popover = dynamic_cast<Popover*>(modal);
    if (popover && event.key == Key::Escape) {
        popover->dismissByUser();
    } else if (TextInput* input = focusedInput(); input && isRowKey(event) && passRowKeyToList(*input, event)) {
    } else if (TextInput* input = focusedInput(); input && !(event.control && event.key == Key::None)) {
        // Return in the last field of a form, which lets go of the keyboard, sends the form as its button would.
        const bool ends = event.key == Key::Return && !input->isMultiline() && input->returnKey() == ReturnKey::Done &&
                          isLastField(*input);
        input->keyPressed(event);
        if (ends && !focusedInput()) {
            pressDefaultButton();
        } else if (event.key == Key::Escape && input->escapeGoesOn() && !focusedInput()) {
            sendKey(event);
        }
    } else if (Control* control = focusedControl(); control && control->keyCommand(event)) {
    } else if (event.key == Key::Tab) {
        // The screen behind a dialog hears no key, so it brings back nothing under the dialog.
        if (!modal) {
            notify(onFocusKey);
        }
        moveFocus(event.shift);
    } else if (modal ? !offerKeyNearFocus(event) && !offerKey(*modal, event)
                     : !notify(onKeyCommand, event) && !offerKeyNearFocus(event) && !offerKey(*this, event)) {
        if (event.key == Key::Return) {
            pressDefaultButton();
        } else if (event.key == Key::Escape) {
            pressCancelButton();
        }
    }
}

bool Window::passRowKeyToList(TextInput& input, const KeyEvent& event) {
    if (input.isMultiline()) {
        return false;
    }
    const View& scope = focusScope();
    for (View* around = input.superview(); around && around != &scope; around = around->superview()) {
        if (offerKeyToLists(*around, input, event)) {
            // The marked row has the keys now: Return chooses it rather than sending the field again.
            input.resignFirstResponder();
            return true;
        }
    }
    return false;
}

bool Window::isLastField(const TextInput& input) const {
    std::vector<ViewPtr> stops;
    collectFocusStops(focusScope(), stops);
    const auto last = std::find_if(stops.rbegin(), stops.rend(),
                                   [](const ViewPtr& stop) { return dynamic_cast<TextInput*>(stop.get()); });
    return last != stops.rend() && last->get() == &input;
}

void Window::pressDefaultButton() {
    if (Button* button = defaultButtonIn(focusScope())) {
        button->sendActions(TouchUpInside);
    }
}

void Window::pressCancelButton() {
    std::vector<ViewPtr> stops;
    collectFocusStops(focusScope(), stops);
    std::erase_if(stops, [](const ViewPtr& stop) {
        const auto* button = dynamic_cast<const Button*>(stop.get());
        return !button || !button->isCancel();
    });
    if (stops.size() == 1) {
        static_cast<Button&>(*stops.front()).sendActions(TouchUpInside);
    }
}

bool Window::offerKey(View& view, const KeyEvent& event) {
    if (!view.isShowing() || !view.isUserInteractionEnabled()) {
        return false;
    }
    const std::vector<ViewPtr> subviews = view.subviews();
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
        if (offerKey(**subview, event)) {
            return true;
        }
    }
    return isUncovered(view) && view.keyCommand(event);
}

bool Window::offerKeyNearFocus(const KeyEvent& event) {
    Control* control = focusedControl();
    const View& scope = focusScope();
    // The arrows that marked a row go on walking that list.
    if (TableView* marked = TableView::keyMarkHolder();
        !control && marked && marked->isDescendantOf(&scope) && offerKey(*marked, event)) {
        return true;
    }
    for (View* around = control ? control->superview() : nullptr; around && around != &scope;
         around = around->superview()) {
        if (offerKey(*around, event)) {
            // A row that the arrows marked is where the keys go now: Return must not press the control that the
            // ring would still be drawn round. A map that the keys moved or zoomed leaves the ring where it was.
            const bool marksRow = event.key == Key::Up || event.key == Key::Down;
            if (const TableView* marked = TableView::keyMarkHolder();
                marksRow && marked && marked->isDescendantOf(around)) {
                setFocusedControl(nullptr);
            }
            return true;
        }
    }
    return false;
}

Control* Window::focusedControl() const {
    const ViewPtr control = m_focusedControl.lock();
    const bool isInScope = control && control->isShowing() && control->isDescendantOf(&focusScope());
    return isInScope ? static_cast<Control*>(control.get()) : nullptr;
}

const View& Window::focusScope() const {
    const View* modal = modalOverlay();
    return modal ? *modal : *this;
}

void Window::setFocusedControl(const ViewPtr& control) {
    if (const ViewPtr old = m_focusedControl.lock()) {
        old->setNeedsDisplay();
    }
    m_focusedControl = control;
    send(control, &View::setNeedsDisplay);
}

void Window::moveFocus(bool backwards) {
    layoutIfNeeded();
    std::vector<ViewPtr> stops;
    const View& scope = focusScope();
    // A long page, such as the settings, is read to its end: Tab scrolls to what lies below.
    collectFocusStops(scope, stops, Reach::ByScrolling);
    if (stops.empty()) {
        return;
    }
    const View* here = focusedStop();
    const auto found =
        std::find_if(stops.begin(), stops.end(), [here](const ViewPtr& stop) { return stop.get() == here; });
    const size_t count = stops.size();
    const size_t index = found == stops.end()
                             ? (backwards ? count - 1 : 0)
                             : (static_cast<size_t>(found - stops.begin()) + (backwards ? count - 1 : 1)) % count;
    const ViewPtr& next = stops[index];
    if (ScrollView* scroller = readingScroller(*next)) {
        const Rect around = shownAround(*next, *scroller);
        const Rect widened = scroller->shownWithStop ? scroller->shownWithStop(around) : around;
        scroller->scrollRectToVisible(widened.height <= scroller->height() ? widened : around);
    }
    if (dynamic_cast<const TableView*>(here)) {
        TableView::dropKeyMark();
    }
    giveFocusTo(next);
}

void Window::focusFirstIn(const View& view) {
    layoutIfNeeded();
    std::vector<ViewPtr> stops;
    collectFocusStops(view, stops);
    if (!stops.empty()) {
        TableView::dropKeyMark();
        giveFocusTo(stops.front());
    }
}

void Window::focusDefaultIn(const View& view) {
    layoutIfNeeded();
    if (Button* button = defaultButtonIn(view)) {
        focusControl(button->shared<View>());
    } else {
        focusFirstIn(view);
    }
}

bool Window::keysAreHeld() const {
    const TableView* marked = TableView::keyMarkHolder();
    return focusedInput() || focusedControl() || (marked && marked->isShowing() && marked->isDescendantOf(this));
}

void Window::giveFocusTo(const ViewPtr& next) {
    if (auto* input = dynamic_cast<TextInput*>(next.get())) {
        setFocusedControl(nullptr);
        input->becomeFirstResponder();
    } else if (auto* list = dynamic_cast<TableView*>(next.get())) {
        dismissKeyboard();
        setFocusedControl(nullptr);
        list->takeKeyMark();
    } else {
        dismissKeyboard();
        setFocusedControl(next);
    }
}

void Window::focusControl(const ViewPtr& control) {
    dismissKeyboard();
    TableView::dropKeyMark();
    setFocusedControl(control);
}

const View* Window::focusedStop() const {
    if (const TextInput* input = focusedInput()) {
        return input;
    }
    if (const Control* control = focusedControl()) {
        return control;
    }
    const TableView* marked = TableView::keyMarkHolder();
    return marked && marked->isTabStop() && marked->isDescendantOf(&focusScope()) ? marked : nullptr;
}

std::string Window::toolTipAt(Point point) {
    layoutIfNeeded();
    for (const View* view = hitTest(point); view; view = view->superview()) {
        if (std::string tip = view->toolTip(); !tip.empty()) {
            return tip;
        }
    }
    return {};
}

void Window::setNeedsFrame() {
    m_needsWalk = true;
    if (!std::exchange(m_needsFrame, true)) {
        onNeedsFrame();
    }
}

void Window::setNeedsRedraw(uint64_t oldStamp, uint64_t newStamp) {
    // A window that is not shown takes no frames; then one walk is cheaper than the list of all that was redrawn.
    if (m_redrawn.size() >= kMostRedrawsBetweenFrames) {
        m_needsWalk = true;
        m_redrawn.clear();
    }
    if (!m_needsWalk) {
        m_redrawn.emplace_back(oldStamp, newStamp);
    }
    if (!std::exchange(m_needsFrame, true)) {
        onNeedsFrame();
    }
}

void Window::setNeedsFrameNow() {
    // Nothing more has changed than the views have said: the frame comes sooner, without a walk of the tree for it.
    if (!std::exchange(m_needsFrame, true)) {
        onNeedsFrame();
    }
    onNeedsFrameNow();
}

std::vector<Rect> Window::takeDamage() {
    // An animation's frame, or a clock's tick, changes one view's content: its own box is all that differs.
    if (!m_needsWalk && !m_displayList->isAnimating()) {
        m_needsFrame = false;
        return m_displayList->redraw(std::exchange(m_redrawn, {}));
    }
    ++m_treeWalks;
    m_needsFrame = true;
    layoutIfNeeded();
    m_needsFrame = false;
    m_needsWalk = false;
    m_redrawn.clear();
    std::vector<Rect> damage = m_displayList->update(*this);
    if (m_displayList->isAnimating()) {
        setNeedsFrame();
    }
    return damage;
}

void Window::paint(Canvas& canvas, const Rect& area) {
    DisplayList::paint(*this, canvas, area);
}

Image Window::snapshot() {
    layoutIfNeeded();
    Canvas canvas(size(), m_scale);
    paint(canvas, bounds());
    return canvas.image();
}

} // namespace KTUI
