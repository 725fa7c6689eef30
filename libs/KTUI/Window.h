#pragma once

#include "KTUI/Image.h"
#include "KTUI/View.h"

namespace KTUI {

class Control;
class DisplayList;
class Label;
class TextInput;
class TouchDispatcher;
class ViewController;

/// The root of the views of one screen. It lays them out, finds what must be painted again and hands them input,
/// whether a desktop window shows it or a test drives it.
class Window : public View {
public:
    explicit Window(Size size);
    ~Window() override;

    /// The controller that hears of rotation. Its view is added, filling the window, unless it is there already.
    const std::shared_ptr<ViewController>& rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    Orientation orientation() const;
    /// Exchanges width and height if that is what it takes, with the three rotation callbacks.
    void rotateTo(Orientation orientation);
    /// Takes a new size, turning with the three rotation callbacks when its shape turns: the turn is animated like
    /// rotateTo(), or at once as when the desktop window changes its shape. False, with nothing changed, when the root
    /// controller refuses that turn. A new size that does not turn is told to the root at once by the last two
    /// callbacks, with the orientation that stays.
    bool resize(Size size, bool animated = false);
    /// Pixels a point.
    float scale() const { return m_scale; }
    void setScale(float scale);

    /// Puts a dialog or popover above everything else, filling the window. Keys stop while there is one.
    void addOverlay(const ViewPtr& overlay);
    View* topOverlay() const;
    /// The overlay that keys go to: the top one, less dialogs that have been answered and are fading away.
    View* modalOverlay() const;

    /// A change of one finger, at a point of the window.
    void sendTouch(int id, TouchPhase phase, Point point);
    void cancelTouches();
    /// `delta` is how far a list would scroll, in points; a map zooms in when its y is negative.
    void sendWheel(Point point, Point delta);
    /// The field that keys go to: the first responder, if it can be seen and no dialog covers it.
    TextInput* focusedInput() const;
    /// A key goes to the field with the keyboard (less the arrows that a list that Tab stops at takes from a one-line
    /// field beside it), or else to the focused control, or else Tab moves the focus; what is left goes to the top
    /// dialog, or without one to onKeyCommand and then to the views: first those around the focused control, the
    /// nearest first, then all of them, the front-most first.
    void sendKey(const KeyEvent& event);
    /// Hears the keys that no field or control took while no dialog is up, such as Ctrl+F; true when it took one.
    Callback<bool(const KeyEvent&)> onKeyCommand;
    /// Heard before Tab moves the focus while no dialog is up, so that controls that stay hidden until the user is
    /// active can show first.
    Callback<void()> onFocusKey;
    /// The screen that the user sees under any menu or dialog, such as the page of a flow; null when nobody says. A
    /// menu or dialog gives the keys back to the control that opened it only over the same screen.
    Callback<std::shared_ptr<Owner>()> currentScreen;
    /// The control that Tab gave the keyboard focus to, or null; a touch takes the focus away.
    Control* focusedControl() const;
    /// Gives the keyboard to the next field or enabled control in the top dialog, or in the window without one.
    void moveFocus(bool backwards);
    /// Gives the focus to a control as Tab would, such as the first item of a panel that the keys opened.
    void focusControl(const ViewPtr& control);
    /// Gives the focus to the first control, field or list in `view` that Tab would reach; nothing when there is none.
    void focusFirstIn(const View& view);
    /// Gives the focus to the button in `view` that Return would press, or else to the first thing there that Tab
    /// reaches, such as the choice of a panel that comes with nothing touched.
    void focusDefaultIn(const View& view);
    /// Whether the user's latest input was a key rather than a touch, so that what it brought may show the focus.
    bool keysInUse() const { return m_lastInput == Input::Key; }
    /// Whether the user's latest input was a touch; false before any input, when the keys may come first, unless the
    /// screen takes touches.
    bool touchedLast() const { return m_lastInput == Input::Touch; }
    /// Tells that the screen takes touches: until the first input the user then counts as touching it, so that what
    /// shows first rings nothing until a key is pressed.
    void expectTouches();
    /// Whether a field, a control or a marked list has the keys now.
    bool keysAreHeld() const;
    /// What the control under a point of the window would be called in a tooltip; empty for none.
    std::string toolTipAt(Point point);
    /// Shows the tooltip of the control under the pointer beneath it, above everything; false when there is none.
    bool showToolTip(Point pointer);
    void hideToolTip();
    /// The tooltip's text while one is shown, else empty.
    std::string shownToolTip() const;

    /// Called once when something has changed since the last takeDamage().
    Callback<void()> onNeedsFrame;
    /// Something may have moved, come or gone: the next takeDamage() lays out and looks at every view.
    void setNeedsFrame();
    /// Asks for the next frame at once rather than at the next tick, for a change that the user is waiting for, such
    /// as the last missing tile of a map. Called each time.
    Callback<void()> onNeedsFrameNow;
    void setNeedsFrameNow();
    /// Only what one view draws has changed, from the content it had as `oldStamp`: the next takeDamage() can leave
    /// the rest of the tree alone.
    void setNeedsRedraw(uint64_t oldStamp, uint64_t newStamp);
    /// Lays out, and returns the areas that look different from when it was last asked.
    std::vector<Rect> takeDamage();
    /// How many of the frames so far have had to lay out and look at every view.
    uint64_t treeWalks() const { return m_treeWalks; }
    /// Paints the views that touch `area`.
    void paint(Canvas& canvas, const Rect& area);
    /// Lays out and paints the whole window.
    Image snapshot();

protected:
    void subviewsDidChange() override;

private:
    const View& focusScope() const;
    /// Where Tab goes on from: the field with the keyboard, the focused control, or a list that Tab stops at and
    /// whose row is marked.
    const View* focusedStop() const;
    void setFocusedControl(const ViewPtr& control);
    /// Gives the keys to a stop as Tab does: a field takes the keyboard, a list marks its row, a control shows the
    /// ring.
    void giveFocusTo(const ViewPtr& stop);
    bool offerKey(View& view, const KeyEvent& event);
    /// Offers the key to the views around the focused control, the nearest first, so that the arrows go to the list
    /// of the pane that the user has tabbed into rather than to whichever list lies in front. A list whose row the
    /// arrows mark takes the focus from the control.
    bool offerKeyNearFocus(const KeyEvent& event);
    /// Up and Down in a one-line field go to the list of its pane that Tab stops at, such as the results below a search
    /// field, which then takes the keys from the field. False, with the field keeping the key, when there is no such
    /// list.
    bool passRowKeyToList(TextInput& input, const KeyEvent& event);
    bool isLastField(const TextInput& input) const;
    /// Return presses the one button in reach that is marked as the default, or else the one primary button.
    void pressDefaultButton();
    /// Escape on a screen or dialog with one button marked as its cancel presses it.
    void pressCancelButton();

    std::shared_ptr<ViewController> m_rootViewController;
    ViewPtr m_overlays;
    std::shared_ptr<Label> m_toolTip;
    std::unique_ptr<TouchDispatcher> m_touches;
    std::unique_ptr<DisplayList> m_displayList;
    std::weak_ptr<View> m_focusedControl;
    float m_scale = 1;
    bool m_needsFrame = false;
    /// Set until the first frame, and whenever more than the content of views has changed since the last.
    bool m_needsWalk = true;
    uint64_t m_treeWalks = 0;
    /// The content stamps that views have given up since the last frame, with the ones they took instead.
    std::vector<std::pair<uint64_t, uint64_t>> m_redrawn;
    bool m_reordering = false;
    enum class Input { None, Key, Touch };
    Input m_lastInput = Input::None;
};

} // namespace KTUI
