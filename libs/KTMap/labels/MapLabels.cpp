#include "KTMap/labels/MapLabels.h"

#include "KTMap/labels/StreetWalker.h"
#include "KTNav/tiles/TiledMapView.h"

namespace KTNav {

void MapLabels::draw(TiledMapView& map, const LabelOptions& options) {
    m_wasDrawnThisFrame = true;
    if (m_showStreetLabels && !loadStreetsAround(map)) {
        return;
    }
    m_table.updateLabels(options);
    if (m_showStreetLabels) {
        StreetWalker walker(*m_streetView, m_table, map.getZoomMax() - map.getZoom());
        walker.buildShieldLabels();
        walker.buildCrossStreetLabels(map.getCenter(), m_table.surface().camera().heading());
    }
    m_table.drawLabels();
}

bool MapLabels::loadStreetsAround(TiledMapView& map) {
    if (!map.getCenter().isValid()) {
        return false;
    }
    const bool isNew = !m_streetView;
    if (isNew && !m_streetView.consume(RMD::View::alloc(map.getContext(), false))) {
        return false;
    }
    m_streetView->setBounds(map.getCenter(), map.getRadius());
    if (isNew && map.isPrecaching()) {
        m_streetPrecacher.consume(RMD::Precacher::alloc(m_streetView));
    }
    return true;
}

void MapLabels::endFrame() {
    if (!std::exchange(m_wasDrawnThisFrame, false)) {
        releaseStreets();
    }
    m_table.clearExclusions();
}

void MapLabels::releaseStreets() {
    m_streetPrecacher.null();
    m_streetView.null();
}

} // namespace KTNav
