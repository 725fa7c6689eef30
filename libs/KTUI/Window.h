#pragma once

#include "KTUI/Image.h"
#include "KTUI/View.h"

namespace KTUI {

class DisplayList;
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
    /// Pixels a point.
    float scale() const { return m_scale; }
    void setScale(float scale);

    /// Puts a dialog or popover above everything else, filling the window. Keys stop while there is one.
    void addOverlay(const ViewPtr& overlay);
    View* topOverlay() const;

    /// A change of one finger, at a point of the window.
    void sendTouch(int id, TouchPhase phase, Point point);
    void cancelTouches();
    /// `delta` is how far a list would scroll, in points; a map zooms in when its y is negative.
    void sendWheel(Point point, Point delta);
    /// The field that keys go to: the first responder, if it can be seen and no dialog covers it.
    TextInput* focusedInput() const;
    void sendKey(const KeyEvent& event);

    /// Called once when something has changed since the last takeDamage().
    Callback<void()> onNeedsFrame;
    void setNeedsFrame();
    /// Lays out, and returns the areas that look different from when it was last asked.
    std::vector<Rect> takeDamage();
    /// Paints the views that touch `area`.
    void paint(Canvas& canvas, const Rect& area);
    /// Lays out and paints the whole window.
    Image snapshot();

protected:
    void subviewsDidChange() override;

private:
    std::shared_ptr<ViewController> m_rootViewController;
    ViewPtr m_overlays;
    std::unique_ptr<TouchDispatcher> m_touches;
    std::unique_ptr<DisplayList> m_displayList;
    float m_scale = 1;
    bool m_needsFrame = false;
    bool m_reordering = false;
};

} // namespace KTUI
