#pragma once

#include "KTUI/Color.h"
#include "KTUI/Geometry.h"
#include "KTUI/Input.h"
#include "KTUI/Owner.h"

#include <memory>
#include <string>
#include <vector>

namespace KTUI {

class Canvas;
class GestureRecognizer;
class View;
class Window;
struct LayoutRules;

using ViewPtr = std::shared_ptr<View>;

/// The parts of a view's frame that share a change in the size of its superview, in proportion to their sizes.
enum Autoresizing : unsigned {
    FlexibleNone = 0,
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleTopMargin = 8,
    FlexibleHeight = 16,
    FlexibleBottomMargin = 32,
    FlexibleSize = FlexibleWidth | FlexibleHeight,
    FlexibleMargins = FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin,
};

/// The values of a view that animate.
struct Pose {
    /// The frame, leaving the transform aside.
    Rect frame;
    /// The origin of the bounds.
    Point scroll;
    Transform transform;
    float alpha = 1;
    Color background;

    Rect bounds() const { return {scroll, frame.size()}; }
    /// From the view's coordinates to its superview's.
    Transform toSuperview() const;
    bool operator==(const Pose&) const = default;
};

/// A rectangle of the screen that draws itself, takes touches and holds other views. Make views with
/// std::make_shared or add(). A view that is removed lives to the end of the run loop's pass. Main thread only.
///
/// The callbacks of a view (a button's actions, a table's cellForRow) may capture `this` of the screen or panel whose
/// layout the view lies in: they are not called once that owner has gone, and the owner outlives each call.
class View : public Owner {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    /// In the superview's coordinates. Under a transform, the box around the transformed view.
    Rect frame() const;
    /// Places the view as if it had no transform.
    void setFrame(const Rect& frame);
    void setOrigin(Point origin);
    void setSize(Size size);
    void setX(float x);
    void setY(float y);
    void setWidth(float width);
    void setHeight(float height);
    Size size() const { return m_pose.frame.size(); }
    float width() const { return m_pose.frame.width; }
    float height() const { return m_pose.frame.height; }
    /// The view's own coordinates, in which its subviews lie. Changing the size keeps the centre.
    Rect bounds() const { return m_pose.bounds(); }
    void setBounds(const Rect& bounds);
    Point center() const { return m_pose.frame.center(); }
    void setCenter(Point center);
    /// Applied about the centre.
    const Transform& transform() const { return m_pose.transform; }
    void setTransform(const Transform& transform);

    /// A null view stands for the window.
    Point convertTo(Point point, const View* view) const;
    Point convertFrom(Point point, const View* view) const;
    Rect convertTo(const Rect& rect, const View* view) const;
    Rect convertFrom(const Rect& rect, const View* view) const;

    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden);
    /// Whether the view is in a window and neither it nor an ancestor is hidden or transparent.
    bool isShowing() const;
    float alpha() const { return m_pose.alpha; }
    void setAlpha(float alpha);
    Color backgroundColor() const { return m_pose.background; }
    virtual void setBackgroundColor(Color color);
    /// Rounds the background and border, and the content of a view that clips.
    float cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(float radius);
    Color borderColor() const { return m_borderColor; }
    float borderWidth() const { return m_borderWidth; }
    void setBorder(Color color, float width = 1);
    /// Whether subviews are cut off at the bounds. The view's own drawing always is.
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    /// What is on the screen at this moment, which differs from the values above during an animation.
    Pose shownPose() const;
    /// Jumps to the end of the view's animations.
    void removeAnimations();

    View* superview() const { return m_superview; }
    Window* window() const;
    /// From back to front.
    const std::vector<ViewPtr>& subviews() const { return m_subviews; }
    /// Each takes the view from where it was, and ignores a null one.
    void addSubview(ViewPtr view);
    void insertSubview(ViewPtr view, size_t index);
    void insertSubviewAbove(ViewPtr view, const ViewPtr& sibling);
    void insertSubviewBelow(ViewPtr view, const ViewPtr& sibling);
    void bringSubviewToFront(const ViewPtr& view);
    void sendSubviewToBack(const ViewPtr& view);
    void removeFromSuperview();
    void removeAllSubviews();
    /// Makes a subview: `m_name = add<Label>(Rect(8, 0, 200, 24));`.
    template <typename T, typename... Arguments>
    std::shared_ptr<T> add(Arguments&&... arguments) {
        auto view = std::make_shared<T>(std::forward<Arguments>(arguments)...);
        addSubview(view);
        return view;
    }
    /// For panels and rows: loads a layout with this view as its owner and adds the first top-level view, filling the
    /// bounds. A view without a size takes that of the layout. May be called in a constructor.
    ViewPtr embedLayout(const std::string& name);
    /// True for the view itself too.
    bool isDescendantOf(const View* ancestor) const;
    /// The view itself or its nearest ancestor of a class.
    template <typename T>
    T* enclosing() {
        T* self = dynamic_cast<T*>(this);
        return self || !m_superview ? self : m_superview->enclosing<T>();
    }

    /// What tests and find() know the view by. A layout sets it from name=, else outlet=, else action=.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    /// The first view of that name below this one, or null.
    ViewPtr find(const std::string& name) const;
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    /// The words that the view itself shows, for tests.
    virtual std::string shownText() const { return {}; }
    /// Applies named styles of layouts/styles/, separated by blanks.
    void applyStyle(const std::string& names);

    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask);
    void setAutoresizesSubviews(bool resizes) { m_autoresizesSubviews = resizes; }
    /// Has layoutSubviews() called before the next picture or touch. A change of size does so too.
    void setNeedsLayout();
    /// Lays out now whatever is waiting, here and below.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    /// The size that the content wants within `limit`.
    virtual Size sizeThatFits(Size limit) const;
    void sizeToFit();

    /// Has draw() called again. It may be called at other times too, so it changes nothing.
    virtual void setNeedsDisplay();
    /// Draws the content, over the background and under the subviews. `bounds` follows an animation.
    virtual void draw(Canvas& /*canvas*/, const Rect& /*bounds*/) {}
    virtual void drawOverSubviews(Canvas& /*canvas*/, const Rect& /*bounds*/) {}
    /// Whether the view paints each pixel of its bounds, moved onto whole pixels, in an opaque colour, so that nothing
    /// beneath it shows, and the views beneath are not drawn at all. By default, a view of square corners over an
    /// opaque background.
    virtual bool isOpaque() const;
    /// The pixels a point at which the view is shown.
    float contentScale() const;

    /// A view without interaction lets touches through, and so do its subviews.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    /// Whether a second finger is delivered too. The mouse wheel pinches such a view.
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    /// Lets touches that hit none of the subviews through to whatever lies behind.
    void setPassesTouchesThrough(bool passes) { m_passesTouchesThrough = passes; }
    /// The front-most view that takes a touch at a point of this view's coordinates, or null.
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const { return bounds().contains(point); }
    /// Unless overridden, each passes the event to the superview.
    virtual void touchesBegan(const TouchEvent& event);
    virtual void touchesMoved(const TouchEvent& event);
    virtual void touchesEnded(const TouchEvent& event);
    virtual void touchesCancelled(const TouchEvent& event);
    /// True for a view whose drags no ancestor may take over, such as a slider in a list.
    virtual bool keepsTouches() const { return false; }
    /// Offers a turn of the wheel, as a change of content offset; false passes it to the superview.
    virtual bool scrollByWheel(Point /*delta*/) { return false; }
    /// Offers a key that neither a field nor the focused control took; false lets the views behind have it.
    virtual bool keyCommand(const KeyEvent& /*event*/) { return false; }
    /// What an icon-only control is, as the desktop shows it when the pointer rests on it; empty for no tooltip.
    virtual std::string toolTip() const { return {}; }
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }

    /// The first responder is the one view that has the keyboard. It loses it on leaving its window.
    virtual bool becomeFirstResponder() { return false; }
    virtual void resignFirstResponder() {}
    bool isFirstResponder() const { return firstResponder() == this; }
    static View* firstResponder();
    /// Takes the keyboard from whichever view has it.
    static void dismissKeyboard();

    /// Called when a layout has been built and every outlet of it is filled.
    virtual void awakeFromLayout() {}
    /// Takes a layout attribute that the toolkit does not know; false makes it a fault.
    virtual bool setLayoutAttribute(const std::string& /*name*/, const std::string& /*value*/) { return false; }
    /// Called when window() has changed.
    virtual void didMoveToWindow() {}

    /// Names whom the callbacks of this view and those below it belong to. Layouts and controllers do it themselves.
    void setOwner(const Owner* owner) { m_owner = OwnerLink(owner); }
    /// Calls one of the view's callbacks unless its owner has gone; view and owner outlive the call.
    template <typename Result, typename... Parameters, typename... Arguments>
    Result notify(const Callback<Result(Parameters...)>& callback, Arguments&&... arguments) const {
        return callback && holdOwners() ? callback(std::forward<Arguments>(arguments)...) : Result();
    }

    /// For the toolkit: what a layout file said about the view's place, and the blank of an empty Outlet.
    LayoutRules& layoutRules();
    static void makeBlank(const ViewPtr& view);

protected:
    /// Called at once when the size or the origin of the bounds has changed.
    virtual void boundsDidChange(const Rect& /*oldBounds*/) {}
    /// Called when a subview was added, removed, hidden or shown, or wants another size.
    virtual void subviewsDidChange() {}
    /// False for a view that never draws outside its bounds, which spares the cost of clipping a turned one.
    virtual bool clipsOwnDrawing() const { return true; }
    /// Asks the superview to lay out again, because sizeThatFits() would now answer differently.
    void contentSizeDidChange();
    static void setFirstResponder(View* view);
    bool isBlank() const { return m_blank; }

private:
    friend class Animator;
    friend class DisplayList;
    friend class Autoresizer;
    struct Tracks;

    void changePose(const Pose& pose);
    void placeByHand(const Rect& frame);
    void detach();
    void windowDidChange();
    bool layoutOnce();
    size_t indexOf(const View* subview) const;
    Transform toWindow() const;
    bool holdOwners() const;
    void requestFrame() const;

    Pose m_pose;
    std::shared_ptr<Tracks> m_tracks;
    std::unique_ptr<LayoutRules> m_layoutRules;
    View* m_superview = nullptr;
    std::vector<ViewPtr> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    OwnerLink m_owner;
    std::string m_name;
    Color m_borderColor;
    float m_borderWidth = 0;
    float m_cornerRadius = 0;
    int m_tag = 0;
    unsigned m_autoresizingMask = FlexibleNone;
    /// Unique among all views, and renewed when the view must be painted again, or has moved in the order.
    uint64_t m_contentStamp;
    uint64_t m_orderStamp = 0;
    bool m_hidden = false;
    bool m_clipsToBounds = false;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = true;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_passesTouchesThrough = false;
    bool m_blank = false;
};

} // namespace KTUI
