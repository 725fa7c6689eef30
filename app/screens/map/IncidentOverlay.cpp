#include "app/screens/map/IncidentOverlay.h"

#include "KTUI/ImageView.h"
#include "KTUI/Label.h"

namespace {

constexpr float kCountFontShareOfHeight = 0.45F;

KTUI::Image signNamed(const std::string& name, bool isExternal) {
    return KTUI::Image::named(name + (isExternal ? "_external.png" : ".png"));
}

} // namespace

IncidentOverlay::IncidentOverlay(const KTNav::TrafficIncident& incident, bool isExternal)
    : PinnedOverlay(std::make_shared<KTUI::View>(), {}), m_incidents{incident}, m_isExternal(isExternal) {
    m_icon = view()->add<KTUI::ImageView>(imageFromIncident(incident, isExternal));
    view()->setName("incident");
    view()->setSize(m_icon->size());
    m_count = view()->add<KTUI::Label>(view()->bounds());
    m_count->setFont(KTUI::Font::bold(m_count->height() * kCountFontShareOfHeight));
    m_count->setTextColor(KTUI::Theme::kDarkText);
    m_count->setTextAlignment(KTUI::TextAlignment::Center);
    setOrigin(incident.m_point);
}

KTUI::Image IncidentOverlay::imageFromIncident(const KTNav::TrafficIncident& incident, bool isExternal) {
    switch (incident.m_kind) {
    case KTNav::TrafficIncident::Kind::Construction:
        return signNamed("incident_2", isExternal);
    case KTNav::TrafficIncident::Kind::Event:
        return signNamed("incident_event", isExternal);
    default:
        return signNamed("incident_1", isExternal);
    }
}

void IncidentOverlay::addIncident(const KTNav::TrafficIncident& incident) {
    m_incidents.push_back(incident);
    m_icon->setImage(signNamed("incident_multiple", m_isExternal));
    m_count->setText(std::to_string(incidentCount()));
}
