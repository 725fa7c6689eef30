#include "KTMap/labels/LabelTable.h"

#include "KTMap/labels/LabelShapes.h"

#include <algorithm>

namespace KTNav {
namespace {

using KTCore::Bounds2f;
using KTCore::Vector2f;
using State = Label::State;

bool shareLabel(const Street::Name& first, const Street::Name& second) {
    const auto text = first.hasShield() ? &Street::Name::shieldText : &Street::Name::name;
    return first.shield == second.shield && first.flags == second.flags &&
           (first.*text).icmp((second.*text).c_str()) == 0;
}

bool leavesSideways(const Bounds2f& rect, const Bounds2f& view) {
    return rect.min.x < view.min.x || rect.max.x > view.max.x;
}

bool isDrawnBefore(const Label& first, const Label& second) {
    if (first.isShield() != second.isShield()) {
        return first.isShield();
    }
    if (first.isOnTurnStreet != second.isOnTurnStreet) {
        return first.isOnTurnStreet;
    }
    return first.viewPoint.y > second.viewPoint.y;
}

} // namespace

void LabelTable::setTurnStreet(const Street& street) {
    m_turnStreetNames.clear();
    for (int index = 0; index < street.getNameCount(); ++index) {
        m_turnStreetNames.push_back(street.getName(index).name);
    }
}

bool LabelTable::isOnTurnStreet(const Label& label) const {
    // The route's names and the street tiles' are matched by their text: a shield's number is drawn ahead of every
    // sign anyway.
    if (label.isShield()) {
        return false;
    }
    const auto isLabelsName = [&label](const KTCore::String& name) {
        return !name.isEmpty() && name.icmp(label.name.name.c_str()) == 0;
    };
    return std::any_of(m_turnStreetNames.begin(), m_turnStreetNames.end(), isLabelsName);
}

void LabelTable::clear() {
    m_exclusions.clear();
    m_labels.clear();
}

void LabelTable::updateLabels(const LabelOptions& options) {
    m_options = &options;
    for (Label& label : m_labels) {
        label.wasReached = false;
        label.wasDrawn = false;
        label.isOnTurnStreet = isOnTurnStreet(label);
        label.state = updateLabel(label);
        if (label.state != State::Visible) {
            label.lastViewPoint = label.viewPoint;
        }
    }
}

State LabelTable::updateLabel(Label& label) const {
    label.viewPoint = m_surface.worldToView(label.point);
    if (!m_surface.isVisible(label.viewPoint) || !m_surface.showsGround(label.point)) {
        return State::OutOfView;
    }
    // A cross street's sign leans away from its intersection as the intersection stands in this frame.
    if (label.refPoint.isValid()) {
        label.refViewPoint = m_surface.worldToView(label.refPoint);
    }
    const Bounds2f& view = m_surface.camera().viewBounds();
    if (const auto rects = LabelShapes::calcLabelRect(label, label.viewPoint, *m_options, view, m_routeLine)) {
        label.signRect = rects->signRect;
        label.rect = rects->rect;
    }
    // The camera turns and the map narrows under a placed label; one that would be cut by a side takes a new place.
    if (leavesSideways(label.signRect, view) || !m_surface.isVisible(label.signRect)) {
        return State::OutOfView;
    }
    if (shouldExclude(label, label.signRect)) {
        return State::Excluded;
    }
    return State::Visible;
}

Label* LabelTable::findLabel(const Street::Name& name) {
    const auto found = std::find_if(m_labels.begin(), m_labels.end(),
                                    [&name](const Label& label) { return shareLabel(label.name, name); });
    if (found == m_labels.end()) {
        return nullptr;
    }
    found->wasReached = true;
    return &*found;
}

Label* LabelTable::addLabel(const Street::Name& name) {
    const std::optional<LabelPictures> pictures = m_createPictures(name);
    if (!pictures) {
        return nullptr;
    }
    const Bounds2f& view = m_surface.camera().viewBounds();
    Label& label = m_labels.emplace_back();
    label.name = name;
    label.pictures = *pictures;
    label.lastViewPoint = {view.center().x, view.max.y};
    label.wasReached = true;
    label.isOnTurnStreet = isOnTurnStreet(label);
    return &label;
}

void LabelTable::repositionLabel(Label& label, const GeoPoint& candidate) const {
    const Bounds2f& view = m_surface.camera().viewBounds();
    const Vector2f anchor = m_surface.worldToView(candidate);
    const auto rects = LabelShapes::calcLabelRect(label, anchor, *m_options, view, m_routeLine);
    if (!m_surface.isVisible(anchor) || !m_surface.showsGround(candidate) || !rects) {
        return;
    }
    Bounds2f kept = rects->rect;
    const float margin = LabelShapes::clearMargin(label, *m_options);
    kept.inflate(kept.width() * margin, kept.height() * margin);
    if (leavesSideways(kept, view) || leavesSideways(rects->signRect, view) || !m_surface.isVisible(rects->signRect) ||
        shouldExclude(label, kept)) {
        return;
    }
    // Other labels keep their distance from every sign alike.
    Bounds2f grown = rects->rect;
    grown.inflate(grown.width() * m_options->m_overlap, grown.height() * m_options->m_overlap);
    if (label.state == State::JustPlaced &&
        (anchor - label.lastViewPoint).lengthSquared() <= (label.viewPoint - label.lastViewPoint).lengthSquared()) {
        return;
    }
    label.point = candidate;
    label.viewPoint = anchor;
    label.signRect = rects->signRect;
    label.rect = grown;
    label.state = State::JustPlaced;
}

bool LabelTable::shouldExclude(const Label& label, const Bounds2f& rect) const {
    const unsigned char kind = label.isShield() ? EXCLUDE_SHIELDS : EXCLUDE_SIGNS;
    return std::any_of(m_exclusions.begin(), m_exclusions.end(), [&](const Exclusion& exclusion) {
        return (exclusion.kinds & kind) != 0 && exclusion.rect.intersects(rect);
    });
}

bool LabelTable::isCovered(const Label& label) const {
    return std::any_of(m_labels.begin(), m_labels.end(),
                       [&label](const Label& other) { return other.wasDrawn && other.rect.intersects(label.rect); });
}

void LabelTable::drawLabels() {
    m_labels.sort(isDrawnBefore);
    for (Label& label : m_labels) {
        if (label.state == State::JustPlaced) {
            label.state = State::Visible;
        }
        if (!label.wasReached || label.state != State::Visible || isCovered(label)) {
            continue;
        }
        if (!LabelShapes::draw(label, *m_options, m_surface)) {
            return;
        }
        label.lastViewPoint = label.viewPoint;
        label.wasDrawn = true;
    }
    m_labels.remove_if([](const Label& label) { return !label.wasReached; });
}

} // namespace KTNav
