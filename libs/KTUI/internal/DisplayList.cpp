#include "KTUI/internal/DisplayList.h"

#include "KTUI/internal/Animator.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace KTUI {
namespace {

/// Less than this of a pixel is not counted as touched.
constexpr float kPixelDust = 1e-3F;

bool isUpright(const Transform& transform) {
    return transform.b == 0 && transform.c == 0;
}

/// Whether a fill of `cover`, whose edges move to the nearest whole pixels, paints every pixel that `area` touches.
bool coversPixels(const Rect& cover, const Rect& area) {
    return std::round(cover.x) <= std::floor(area.x + kPixelDust) &&
           std::round(cover.y) <= std::floor(area.y + kPixelDust) &&
           std::round(cover.right()) >= std::ceil(area.right() - kPixelDust) &&
           std::round(cover.bottom()) >= std::ceil(area.bottom() - kPixelDust);
}

/// Whether `view` leaves nothing of `area`, in its superview's coordinates, to be seen beneath it.
bool hides(const View& view, const Transform& superviewToPixels, const Rect& area) {
    const Pose pose = view.shownPose();
    const Transform toSuperview = pose.toSuperview();
    const Transform toPixels = toSuperview.then(superviewToPixels);
    // Turned, a view's bounds no longer fill the box around them.
    if (view.isHidden() || pose.alpha < 1 || !isUpright(toPixels)) {
        return false;
    }
    const bool fillsArea = coversPixels(toPixels.apply(pose.bounds()), superviewToPixels.apply(area));
    if (fillsArea && view.isOpaque()) {
        return true;
    }
    if (view.clipsToBounds() && (!fillsArea || view.cornerRadius() > 0)) {
        return false;
    }
    const Rect inside = toSuperview.inverted().apply(area);
    return std::ranges::any_of(view.subviews(),
                               [&](const ViewPtr& subview) { return hides(*subview, toPixels, inside); });
}

/// The front-most of the subviews that hides the whole of `area`, in their superview's coordinates, if one does.
std::optional<size_t> frontCover(const std::vector<ViewPtr>& subviews, const Canvas& canvas, const Rect& area) {
    if (canvas.alpha() < 1 || area.isEmpty()) {
        return std::nullopt;
    }
    const Transform toPixels = canvas.toPixels();
    for (size_t index = subviews.size(); index > 0; --index) {
        if (hides(*subviews[index - 1], toPixels, area)) {
            return index - 1;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<Rect> DisplayList::update(const View& root) {
    auto previous = std::exchange(m_entries, {});
    m_animating = false;
    add(root, {{}, root.frame()});

    std::vector<Rect> damage;
    for (const auto& [stamp, entry] : m_entries) {
        const auto before = previous.find(stamp);
        if (before != previous.end() && before->second == entry) {
            previous.erase(before);
        } else {
            damage.push_back(entry.extent);
        }
    }
    for (const auto& [stamp, entry] : previous) {
        damage.push_back(entry.extent);
    }
    return damage;
}

std::vector<Rect> DisplayList::redraw(const std::vector<std::pair<uint64_t, uint64_t>>& renewed) {
    std::vector<Rect> damage;
    for (const auto& [oldStamp, newStamp] : renewed) {
        // A view that is hidden or out of sight has no entry, and nothing of it is seen to change.
        auto entry = m_entries.extract(oldStamp);
        if (!entry.empty()) {
            damage.push_back(entry.mapped().extent);
            entry.key() = newStamp;
            m_entries.insert(std::move(entry));
        }
    }
    return damage;
}

void DisplayList::add(const View& view, Context context) {
    if (view.isHidden()) {
        return;
    }
    m_animating = m_animating || Animator::isAnimating(view);
    const Pose pose = view.shownPose();
    context.toWindow = pose.toSuperview().then(context.toWindow);
    context.alpha *= pose.alpha;
    context.orderStamp = std::max(context.orderStamp, view.m_orderStamp);
    if (context.alpha <= 0) {
        return;
    }
    const Rect extent = context.toWindow.apply(pose.bounds()).intersection(context.clip);
    if (!extent.isEmpty()) {
        m_entries[view.m_contentStamp] = {context, extent, pose.frame.size(), pose.background};
    }
    if (view.clipsToBounds()) {
        context.clip = extent;
    }
    for (const ViewPtr& subview : view.subviews()) {
        add(*subview, context);
    }
}

void DisplayList::paint(View& view, Canvas& canvas, const Rect& area) {
    const Pose pose = view.shownPose();
    const Rect bounds = pose.bounds();
    const Transform toSuperview = pose.toSuperview();
    const bool isTouched = !bounds.isEmpty() && toSuperview.apply(bounds).intersects(area);
    if (view.isHidden() || pose.alpha <= 0 || (!isTouched && (view.clipsToBounds() || view.subviews().empty()))) {
        return;
    }
    canvas.save();
    canvas.concat(toSuperview);
    canvas.multiplyAlpha(pose.alpha);
    Rect inside = toSuperview.inverted().apply(area);
    if (view.clipsToBounds()) {
        inside = inside.intersection(bounds);
    }
    // What an opaque subview covers is not painted: neither this view's content nor the subviews beneath.
    const std::vector<ViewPtr> subviews(view.subviews());
    const std::optional<size_t> cover = frontCover(subviews, canvas, inside);
    if (isTouched && !cover) {
        paintContent(view, canvas, pose);
    }
    canvas.save();
    if (view.clipsToBounds()) {
        canvas.clip(bounds, view.cornerRadius());
    }
    for (size_t index = cover.value_or(0); index < subviews.size(); ++index) {
        paint(*subviews[index], canvas, inside);
    }
    canvas.restore();
    if (isTouched) {
        view.drawOverSubviews(canvas, bounds);
        canvas.strokeRect(bounds, view.borderColor(), view.borderWidth(), view.cornerRadius());
    }
    canvas.restore();
}

void DisplayList::paintContent(View& view, Canvas& canvas, const Pose& pose) {
    if (!pose.background.isClear()) {
        canvas.fillRect(pose.bounds(), pose.background, view.cornerRadius());
    }
    if (typeid(view) == typeid(View)) {
        return;
    }
    canvas.save();
    if (view.clipsOwnDrawing()) {
        canvas.clip(pose.bounds(), view.clipsToBounds() ? view.cornerRadius() : 0);
    }
    view.draw(canvas, pose.bounds());
    canvas.restore();
}

} // namespace KTUI
