#pragma once

#include "KTUI/ImageView.h"
#include "KTUI/Outlet.h"
#include "KTUI/PageControl.h"
#include "KTUI/ScrollView.h"

class IncidentOverlay;
namespace KTNav {
class UIMapView;
}

/// The speech bubble over a tapped incident sign: a page for each of its incidents, or for too many the advice to
/// zoom in. It is open while it has a superview.
class IncidentBubble : public KTUI::View {
public:
    IncidentBubble();

    /// Larger type, from the next opening on.
    void setExternal(bool isExternal) { m_isExternal = isExternal; }
    /// Opens on top of `screen`, and moves the map when the sign is too near an edge to point at.
    void open(IncidentOverlay& sign, KTNav::UIMapView& mapView, KTUI::View& screen);
    bool isOpen() const { return superview() != nullptr; }

    const std::shared_ptr<KTUI::ScrollView>& scrollView() const { return m_scrollView; }

private:
    struct Page;
    struct Metrics;

    static Metrics metrics();
    static std::vector<Page> pagesOf(const IncidentOverlay& sign, const KTNav::UIMapView& mapView);
    void fill(const std::vector<Page>& pages, const Metrics& metrics);
    /// Returns the page's height.
    float addPage(const Page& page, float x, float leastTextHeight, float mostTextHeight);
    void place(const KTUI::View& sign, KTNav::UIMapView& mapView, const Metrics& metrics);
    void pointAt(float x);
    void pageValueChanged();

    KTUI::Outlet<KTUI::ScrollView> m_scrollView{this, "incidentDetailsScrollView"};
    KTUI::Outlet<KTUI::PageControl> m_pageControl{this, "incidentDetailsPageControl"};
    KTUI::Outlet<KTUI::ImageView> m_left{this, "incidentDetailsLeft"};
    KTUI::Outlet<KTUI::ImageView> m_middle{this, "incidentDetailsMid"};
    KTUI::Outlet<KTUI::ImageView> m_right{this, "incidentDetailsRight"};
    /// What the layout leaves around the scroll view, page control included.
    KTUI::Size m_chrome;
    bool m_isExternal = false;
};
