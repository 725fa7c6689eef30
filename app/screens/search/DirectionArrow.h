#pragma once

#include "KTNav/geo/GeoPoint.h"
#include "KTUI/ImageView.h"

/// The little arrow of a list row that points from the receiver's position to a place, read anew at every heading. It
/// has the size of its picture, and shows nothing until it is given a heading.
class DirectionArrow : public KTUI::View {
public:
    DirectionArrow();

    /// The arrow turns to a new point with the next heading.
    const KTNav::GeoPoint& point() const { return m_point; }
    void setPoint(const KTNav::GeoPoint& point) { m_point = point; }
    /// Where the device points, in radians clockwise from north. Without `snap` the arrow turns gradually.
    double heading() const { return m_headingRadians; }
    void setHeading(double radians, bool snap);
    void refreshArrow(bool snap);
    void setRotation(float radians, bool snap);

private:
    std::shared_ptr<KTUI::ImageView> m_arrow;
    KTNav::GeoPoint m_point;
    double m_headingRadians = 0;
};
