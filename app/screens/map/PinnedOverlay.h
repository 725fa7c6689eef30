#pragma once

#include "KTMap/UIMapViewOverlay.h"

#include <memory>

namespace KTNav {
class UIMapView;
}

/// A view pinned to a point of the flat map; it hides itself on the three-dimensional one. Make overlays with
/// std::make_shared. The map holds the overlay, which does not hold the map.
class PinnedOverlay : public KTNav::UIMapViewOverlay, public std::enable_shared_from_this<PinnedOverlay> {
public:
    /// The offset leads from the point to the view's centre.
    PinnedOverlay(KTUI::ViewPtr view, KTCore::Vector2f offset);

    /// Leaves the map that it was on.
    void addToMapView(const std::shared_ptr<KTNav::UIMapView>& mapView);
    void removeFromMapView();

    const KTUI::ViewPtr& view() const { return m_view; }
    const KTNav::GeoPoint& origin() const { return m_origin; }
    void setOrigin(const KTNav::GeoPoint& origin);
    /// Radians from north. A course-up map shows the overlay upright.
    void setAngle(float angle);
    /// A floating overlay lies above the others.
    void setFloats(bool floats);
    /// Whether the touch lies on the overlay, which is showing.
    bool contains(const KTUI::Touch& touch) const;

    KTUI::ViewPtr getUIView() override { return m_view; }
    KTNav::GeoPoint geoPoint() const override { return m_origin; }
    KTCore::Vector2f getOffset() const override { return m_offset; }
    float getAngle() const override;
    int layer() const override { return m_floats ? 1 : 0; }
    void setCenter(KTUI::Point center) override { m_view->setCenter(center); }
    bool hidden() const override { return m_hidden; }
    void setHidden(bool hidden) override { changeVisibility(m_hidden, hidden); }
    bool suppressed() const override { return m_suppressed; }
    void setSuppressed(bool suppressed) override { changeVisibility(m_suppressed, suppressed); }
    bool in3D() const override { return m_in3D; }
    void setIn3D(bool in3D) override { changeVisibility(m_in3D, in3D); }

protected:
    /// Has the map place its overlays anew.
    void refreshMap() const;

private:
    void changeVisibility(bool& reason, bool value);

    KTUI::ViewPtr m_view;
    std::weak_ptr<KTNav::UIMapView> m_mapView;
    KTNav::GeoPoint m_origin;
    KTCore::Vector2f m_offset;
    float m_angle = 0;
    bool m_floats = false;
    bool m_hidden = false;
    bool m_suppressed = false;
    bool m_in3D = false;
};
