#pragma once

#include "KTMap/labels/LabelTable.h"
#include "KTNav/streets/Precacher.h"
#include "KTNav/streets/View.h"

namespace KTNav {

class TiledMapView;

/// Labels the roads of the three-dimensional map, from street tiles that it keeps loaded around the map's centre for
/// as long as draw() is called in every frame. Main thread only.
class MapLabels {
public:
    explicit MapLabels(LabelSurface& surface) : m_table(surface) {}

    void setPictureSource(const LabelTable::PictureSource& source) { m_table.setPictureSource(source); }
    /// Off at first.
    void showStreetLabels(bool show) { m_showStreetLabels = show; }
    /// `kinds` combines LabelExclusion bits. It lasts until endFrame().
    void addExclusion(const KTCore::Bounds2f& rect, unsigned char kinds) { m_table.addExclusion(rect, kinds); }
    void setRouteLine(LabelShapes::ScreenLine line) { m_table.setRouteLine(std::move(line)); }
    /// Lasts until endFrame().
    void setTurnStreet(const Street& street) { m_table.setTurnStreet(street); }

    /// Draws nothing for a provider without street tiles.
    void draw(TiledMapView& map, const LabelOptions& options);
    void endFrame();

    /// The following frames make the labels anew.
    void clear() { m_table.clear(); }
    void releaseStreets();

    /// Those that the last frame showed have `wasDrawn` set.
    const std::list<Label>& all() const { return m_table.labels(); }

private:
    bool loadStreetsAround(TiledMapView& map);

    LabelTable m_table;
    KTCore::ObjectRef<RMD::View> m_streetView;
    KTCore::ObjectRef<RMD::Precacher> m_streetPrecacher;
    bool m_showStreetLabels = false;
    bool m_wasDrawnThisFrame = false;
};

} // namespace KTNav
