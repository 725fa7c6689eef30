#pragma once

#include "KTNav/traffic/TrafficIncident.h"
#include "KTUI/Image.h"
#include "app/screens/map/PinnedOverlay.h"

#include <vector>

namespace KTUI {
class ImageView;
class Label;
} // namespace KTUI

/// The sign of a traffic incident on the flat map, or of several that lie close together, with their number.
/// It keeps copies of its incidents and stands at the first.
class IncidentOverlay : public PinnedOverlay {
public:
    /// An external display has larger signs.
    IncidentOverlay(const KTNav::TrafficIncident& incident, bool isExternal);

    static KTUI::Image imageFromIncident(const KTNav::TrafficIncident& incident, bool isExternal);

    void addIncident(const KTNav::TrafficIncident& incident);
    int incidentCount() const { return static_cast<int>(m_incidents.size()); }
    const KTNav::TrafficIncident& getIncident(int index) const { return m_incidents.at(index); }

private:
    std::vector<KTNav::TrafficIncident> m_incidents;
    std::shared_ptr<KTUI::ImageView> m_icon;
    std::shared_ptr<KTUI::Label> m_count;
    bool m_isExternal;
};
