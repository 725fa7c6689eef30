#pragma once

#include "KTMap/labels/LabelTable.h"
#include "KTNav/streets/View.h"

namespace KTNav {

/// One frame's walks over the street tiles, which find the streets to label and offer their labels places.
class StreetWalker {
public:
    /// Labels lie further apart on the ground for each level that the map is zoomed out from its largest zoom.
    StreetWalker(RMD::View& streets, LabelTable& labels, int levelsZoomedOut);

    /// Along every numbered road that crosses the edge of a tile.
    void buildShieldLabels();
    /// On the streets that cross the one at a point, behind and ahead, for as far as it is in view.
    void buildCrossStreetLabels(const GeoPoint& centre, float headingDegrees);

private:
    struct Intersection {
        GeoPoint point;
        KTCore::Vector2f viewPoint;
    };

    void labelHighway(RMD::Position position);
    void offerShieldPlaces(RMD::Position& position, const Street::Name& name, Label* label);
    void walkCentreStreet(RMD::Position position);
    void labelCrossStreet(RMD::Position position, const Intersection& intersection);
    float offerSignPlaces(RMD::Position position, Label& label, float walked) const;

    RMD::View& m_streets;
    LabelTable& m_labels;
    float m_spread;
};

} // namespace KTNav
