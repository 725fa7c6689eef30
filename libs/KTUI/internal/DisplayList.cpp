#include "KTUI/internal/DisplayList.h"

#include "KTUI/internal/Animator.h"

namespace KTUI {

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
    if (isTouched) {
        paintContent(view, canvas, pose);
    }
    Rect inside = toSuperview.inverted().apply(area);
    canvas.save();
    if (view.clipsToBounds()) {
        canvas.clip(bounds, view.cornerRadius());
        inside = inside.intersection(bounds);
    }
    for (const ViewPtr& subview : std::vector(view.subviews())) {
        paint(*subview, canvas, inside);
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
