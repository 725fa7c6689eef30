#include "KTMap/labels/StreetWalker.h"

#include "KTCore/Errors.h"

#include <mutex>

namespace KTNav {
namespace {

using RMD::Position;
using RMD::Tile;

// In tile sides, at the largest zoom.
constexpr float kShieldSpacing = 0.03f;
constexpr float kSignNearest = 0.04f;
constexpr float kSignFarthest = 0.2f;
constexpr float kSignSpacing = 0.02f;

enum Mark : std::uint8_t { Unvisited = 0, Visited = 1 };

/// Marks the feature; false when a walk has been there before.
bool visit(const Position& position) {
    if (position.tile->getFeatureState(position.feature) != Unvisited) {
        return false;
    }
    position.tile->setFeatureState(position.feature, Visited);
    return true;
}

const Street& streetAt(const Position& position) {
    return *position.tile->getStreet(position.feature);
}

Position otherEnd(const Position& position) {
    return {.tile = position.tile,
            .feature = position.feature,
            .connectorId = position.tile->getOppositeConnectorId(position.feature, position.connectorId)};
}

/// Goes through the feature and on to the street's next; false, with the position unchanged, where there is none.
bool moveOn(Position& position, bool crossTiles) {
    return Tile::getNextStreetFeature(otherEnd(position), &position, crossTiles);
}

/// A feature cut into equal steps that are shorter than a spacing.
struct Steps {
    Steps(const Position& position, float spacing)
        : count(static_cast<int>(position.feature->length / spacing) + 1),
          length(position.feature->length / static_cast<float>(count)) {}

    int count;
    float length;
};

bool wantsNameSign(const Position& entry) {
    const Street& street = streetAt(entry);
    return street.hasName() && !street.getName(0).hasShield() && entry.tile->mayEnter(entry.feature, entry.connectorId);
}

bool isPlaced(const Label* label) {
    return label && label->state == Label::State::Visible;
}

} // namespace

StreetWalker::StreetWalker(RMD::View& streets, LabelTable& labels, int levelsZoomedOut)
    : m_streets(streets), m_labels(labels), m_spread(static_cast<float>(levelsZoomedOut + 1)) {}

void StreetWalker::buildShieldLabels() {
    const std::lock_guard lock(m_streets);
    RMD::View::TileIterator tiles(&m_streets);
    for (tiles.first(); !tiles.isDone(); tiles.next()) {
        Tile* tile = tiles;
        if (!tile) {
            continue;
        }
        for (const auto& stitches : tile->getData().stitches) {
            for (auto stitch = stitches.rbegin(); stitch != stitches.rend(); ++stitch) {
                labelHighway(
                    {.tile = tile, .feature = tile->getFeature(stitch->featureId), .connectorId = stitch->connectorId});
            }
        }
    }
}

/// The first name that needs a place uses up the walk, so a road with several numbers gains one shield a frame.
void StreetWalker::labelHighway(Position position) {
    const Street& street = streetAt(position);
    for (int index = 0; index < street.getNameCount() && street.getName(index).hasShield(); ++index) {
        const Street::Name& name = street.getName(index);
        if (Label* label = m_labels.findLabel(name); !isPlaced(label)) {
            offerShieldPlaces(position, name, label);
        }
    }
}

void StreetWalker::offerShieldPlaces(Position& position, const Street::Name& name, Label* label) {
    const float spacing = kShieldSpacing * m_spread;
    while (visit(position)) {
        if (position.feature->length > spacing) {
            label = label ? label : m_labels.addLabel(name);
            if (!label) {
                return;
            }
            const Steps steps(position, spacing);
            Position place = position;
            place.segment = place.tile->getSegment(place.feature, 0);
            for (int step = 1; step < steps.count; ++step) {
                Tile::advancePosition(place, steps.length);
                m_labels.repositionLabel(*label, place.tile->localToWorld(place));
            }
        }
        if (!moveOn(position, false)) {
            return;
        }
    }
}

void StreetWalker::buildCrossStreetLabels(const GeoPoint& centre, float headingDegrees) {
    const std::lock_guard lock(m_streets);
    RMD::SnapResult snap;
    if (m_streets.snapToNearest(centre, headingDegrees, &snap) != KTCore::ERROR_NONE) {
        return;
    }
    const Position ahead{.tile = snap.tile,
                         .feature = snap.feature,
                         .connectorId = snap.tile->getConnectorId(snap.feature, snap.segment, headingDegrees)};
    walkCentreStreet(ahead);
    snap.tile->setFeatureState(snap.feature, Unvisited);
    walkCentreStreet(otherEnd(ahead));
}

/// Walks away from the position's connector.
void StreetWalker::walkCentreStreet(Position position) {
    while (position.feature && visit(position)) {
        const Position junction = otherEnd(position);
        Tile& tile = *junction.tile;
        const GeoPoint point = tile.localToWorld(tile.getConnectorPointId(junction.feature, junction.connectorId));
        const Intersection intersection{point, m_labels.surface().worldToView(point)};
        const RMD::Connector* connector = tile.getConnector(junction.connectorId);
        if (!connector || !m_labels.surface().isVisible(intersection.viewPoint)) {
            return;
        }
        Position next;
        Tile::getNextStreetFeature(junction, &next, true);
        for (int index = 0; index < connector->getConnectionCount(); ++index) {
            Position entry;
            if (Tile::getConnectedFeature(junction, index, &entry) && entry.feature != position.feature &&
                entry.feature != next.feature && wantsNameSign(entry)) {
                labelCrossStreet(entry, intersection);
            }
        }
        position = next;
    }
}

void StreetWalker::labelCrossStreet(Position position, const Intersection& intersection) {
    const Street::Name& name = streetAt(position).getName(0);
    const auto referToIntersection = [&intersection](Label* label) {
        if (label) {
            label->refPoint = intersection.point;
            label->refViewPoint = intersection.viewPoint;
        }
        return label;
    };
    Label* label = referToIntersection(m_labels.findLabel(name));
    if (isPlaced(label)) {
        return;
    }
    for (float walked = 0; visit(position);) {
        const float length = position.feature->length;
        if (length < kSignNearest * m_spread - walked || length <= kSignSpacing * m_spread) {
            walked += length;
        } else {
            label = label ? label : referToIntersection(m_labels.addLabel(name));
            if (!label) {
                return;
            }
            walked = offerSignPlaces(position, *label, walked);
        }
        const bool isDone = label && label->state == Label::State::JustPlaced;
        if (isDone || walked >= kSignFarthest * m_spread || !moveOn(position, true)) {
            return;
        }
    }
}

/// Steps through a feature from the position's connector until the label takes a place. Returns the distance walked.
float StreetWalker::offerSignPlaces(Position position, Label& label, float walked) const {
    const Steps steps(position, kSignSpacing * m_spread);
    const bool startsAtTail = position.connectorId == position.tile->getTailConnectorId(position.feature);
    const int lastSegment = position.feature->segmentCount - 2;
    position.segment = position.tile->getSegment(position.feature, startsAtTail ? lastSegment : 0);
    position.t = startsAtTail ? 1 : 0;
    for (int step = 1; step < steps.count && label.state != Label::State::JustPlaced; ++step) {
        Tile::advancePosition(position, startsAtTail ? -steps.length : steps.length);
        walked += steps.length;
        if (walked >= kSignNearest * m_spread) {
            m_labels.repositionLabel(label, position.tile->localToWorld(position));
        }
    }
    return walked;
}

} // namespace KTNav
