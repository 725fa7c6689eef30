#include "app/screens/map/RouteIncidentPanel.h"

#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceInfo.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/core/UnitFormatter.h"
#include "app/screens/map/IncidentOverlay.h"
#include "app/screens/map/IncidentSigns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using KTUI::Font;
using KTUI::Image;
using KTUI::Rect;

struct RouteIncidentPanel::Form {
    const char* background;
    const char* scale;
    float cardX;
    float cardWidth;
    /// The bands of the card beside and below the details, one of which holds the close button.
    float sideBand;
    float bottomBand;
    float closeButtonX;
    float rerouteGap;
    float mostDescriptionHeight;
};

struct RouteIncidentPanel::Entry {
    std::string title;
    std::string description;
    std::string time;
    Image icon;
    float metresAhead = 0;
};

namespace {

struct GraphScale {
    std::array<const char*, 3> marks;
    float lengthMetres;
};

constexpr GraphScale kMetricScale{{"25 km", "50 km", "75 km"}, 75000};
constexpr GraphScale kImperialScale{{"15 mi", "30 mi", "45 mi"}, 72420};

constexpr float kDetailsHeightWithoutDescription = 140;
constexpr float kTabletMargin = 20;
constexpr float kPhoneMargin = 7;
constexpr float kCardCap = 16;

constexpr float kPagePadding = 12;
constexpr float kTitleTop = 8;
constexpr float kTitleHeight = 24;
constexpr float kTimeHeight = 22;
constexpr Font kTitleFont = Font::bold(17);
constexpr Font kDescriptionFont = Font::regular(15);

constexpr float kMarkWidth = 48;
constexpr float kMarkHeight = 16;

std::shared_ptr<KTUI::Label> addLabel(KTUI::View& parent, const Rect& frame, const std::string& text, Font font) {
    auto label = parent.add<KTUI::Label>(frame);
    label->setFont(font);
    label->setText(text);
    return label;
}

std::shared_ptr<KTUI::ImageView> addToGraph(KTUI::View& graph, const Image& image, float x) {
    auto view = graph.add<KTUI::ImageView>(image);
    view->setOrigin({std::floor(x), std::floor((graph.height() - view->height()) / 2)});
    return view;
}

} // namespace

RouteIncidentPanel::RouteIncidentPanel() {
    bindAction("incidentAction", [this] { onClose(); });
    bindAction("pageValueChanged", &RouteIncidentPanel::update);
    bindAction("rerouteAction", &RouteIncidentPanel::rerouteAction);
    embedLayout("RouteIncidentPanel");
    setName("routeIncidentContainer");
    m_swipeArea->onDidEndDecelerating = [this] { swipeDidEnd(); };
    subscribe({KTNav::EVENT_GUIDANCE_INFO_UPDATED});
}

void RouteIncidentPanel::onEvent(int event, long, long) {
    // The distances count down as the car goes on.
    if (event == KTNav::EVENT_GUIDANCE_INFO_UPDATED) {
        keepUp();
    }
}

void RouteIncidentPanel::keepUp() {
    if (!isHidden() && !m_swipeArea->isMoving()) {
        update();
    }
}

const RouteIncidentPanel::Form& RouteIncidentPanel::form() {
    static constexpr Form kTablet{"incident_panel.png", "incident_blue_line.png", 0, 320, 0, 31, 268, 8, 130};
    static constexpr Form kPortrait{"incident_panel.png", "incident_blue_line.png", 8, 304, 0, 46, 178, 7, 170};
    static constexpr Form kLandscape{
        "incident_panel_landscape.png", "incident_blue_line_landscape.png", 12, 445, 37, 0, 413, 14, 63};
    if (flow().isTablet()) {
        return kTablet;
    }
    return flow().isLandscape() ? kLandscape : kPortrait;
}

void RouteIncidentPanel::showFirst() {
    m_pageControl->setCurrentPage(0);
    update();
}

void RouteIncidentPanel::update() {
    const std::vector<Entry> entries = readEntries();
    const float textHeight = descriptionHeight(entries);
    placeCard(textHeight);
    updateDistanceGraph(entries);
    m_pageControl->setNumberOfPages(static_cast<int>(entries.size()));
    updateSwipeViews(entries, textHeight);
}

std::vector<RouteIncidentPanel::Entry> RouteIncidentPanel::readEntries() const {
    std::vector<Entry> entries;
    const KTNav::GuidanceInfo* info = KTNav::GuidanceManager::getGuidanceInfo();
    for (const KTNav::TrafficIncident& incident : incidents()) {
        if (!info || entries.size() == kMostIncidents) {
            break;
        }
        const float metres =
            incident.m_route->distanceFromPositionToPosition(info->getRoutePosition(), incident.m_routePosition);
        entries.push_back({getString("Incidents_TrafficIn", UnitFormatter::formatDistance(metres, nullptr, true)),
                           incident.m_description.str(), IncidentSigns::incidentTimeString(incident),
                           IncidentOverlay::imageFromIncident(incident, false), metres});
    }
    return entries;
}

float RouteIncidentPanel::descriptionHeight(const std::vector<Entry>& entries) const {
    const KTUI::Size room(form().cardWidth - form().sideBand - 2 * kPagePadding, form().mostDescriptionHeight);
    float tallest = 0;
    for (const Entry& entry : entries) {
        tallest = std::max(tallest, kDescriptionFont.measure(entry.description, room).height);
    }
    return tallest;
}

void RouteIncidentPanel::placeCard(float descriptionHeight) {
    const Form& form = this->form();
    const Rect around = superview() ? superview()->bounds() : bounds();
    Rect card(form.cardX, 0, form.cardWidth, descriptionHeight + kDetailsHeightWithoutDescription + form.bottomBand);
    if (flow().isTablet()) {
        setFrame(card.moved({around.width - card.width - kTabletMargin, around.height - card.height - kTabletMargin}));
        setAutoresizingMask(KTUI::FlexibleLeftMargin | KTUI::FlexibleTopMargin);
    } else {
        setFrame(around);
        setAutoresizingMask(KTUI::FlexibleSize);
        card.y = around.height - card.height - kPhoneMargin;
    }
    m_background->setImage(Image::named(form.background).stretchable(kCardCap, kCardCap));
    m_background->setFrame(card);
    m_details->setFrame(card.inset({0, 0, form.bottomBand, form.sideBand}));
    m_rerouteButton->setX(m_details->width() - m_rerouteButton->width() - form.rerouteGap);
    m_closeButton->setFrame({form.closeButtonX, card.bottom() - KTUI::Theme::kTouchTarget,
                             card.right() - form.closeButtonX, KTUI::Theme::kTouchTarget});
}

void RouteIncidentPanel::updateDistanceGraph(const std::vector<Entry>& entries) {
    const GraphScale& scale =
        KTNav::getUnitSystem() == KTNav::GeoMath::UnitSystem::Metric ? kMetricScale : kImperialScale;
    const Image arrow = Image::named("arrow_blue.png");
    m_graph->removeAllSubviews();
    const Rect line = addToGraph(*m_graph, Image::named(form().scale), arrow.size().width / 2)->frame();
    addToGraph(*m_graph, arrow, 0)->setTransform(KTUI::Transform::rotation(std::numbers::pi_v<float> / 2));

    const float markDistance = line.width / static_cast<float>(scale.marks.size());
    Rect markFrame(line.x - kMarkWidth / 2, m_graph->height(), kMarkWidth, kMarkHeight);
    for (const char* text : scale.marks) {
        markFrame.x += markDistance;
        const auto mark = addLabel(*m_graph, markFrame, text, KTUI::Theme::kCaptionFont);
        mark->setTextColor(KTUI::Theme::kSecondaryText);
        mark->setTextAlignment(KTUI::TextAlignment::Center);
    }
    for (const Entry& entry : entries) {
        if (entry.metresAhead < scale.lengthMetres) {
            const float x = line.x + entry.metresAhead / scale.lengthMetres * line.width;
            addToGraph(*m_graph, entry.icon, x - entry.icon.size().width / 2);
        }
    }
}

void RouteIncidentPanel::updateSwipeViews(const std::vector<Entry>& entries, float descriptionHeight) {
    const KTUI::Size page(m_details->width(), kTitleTop + kTitleHeight + descriptionHeight + kTimeHeight);
    m_swipeArea->removeAllSubviews();
    m_swipeArea->setFrame({{}, page});

    const int last = std::max(static_cast<int>(entries.size()) - 1, 0);
    const int current = std::clamp(m_pageControl->currentPage(), 0, last);
    const int firstShown = std::max(current - 1, 0);
    const int lastShown = std::min(current + 1, last);
    const Entry nothing{getString("Incidents_None"), {}, {}, {}};
    for (int index = firstShown; index <= lastShown; ++index) {
        addPage(entries.empty() ? nothing : entries[index], index - firstShown, descriptionHeight);
    }
    m_swipeOffset = static_cast<float>(current - firstShown) * page.width;
    m_swipeArea->setContentSize({static_cast<float>(lastShown - firstShown + 1) * page.width, page.height});
    m_swipeArea->setContentOffset({m_swipeOffset, 0});
}

void RouteIncidentPanel::addPage(const Entry& entry, int position, float descriptionHeight) {
    const float pageWidth = m_swipeArea->width();
    const Rect title =
        Rect(static_cast<float>(position) * pageWidth, kTitleTop, pageWidth, kTitleHeight).inset(kPagePadding, 0);
    const Rect description(title.x, title.bottom(), title.width, descriptionHeight);
    const Rect time(title.x, description.bottom(), title.width, kTimeHeight);

    addLabel(*m_swipeArea, title, entry.title, kTitleFont);
    const auto text = addLabel(*m_swipeArea, description, entry.description, kDescriptionFont);
    text->setNumberOfLines(0);
    text->setVerticalAlignment(KTUI::VerticalAlignment::Top);
    addLabel(*m_swipeArea, time, entry.time, KTUI::Theme::kCaptionFont)->setTextColor(KTUI::Theme::kSecondaryText);
}

void RouteIncidentPanel::swipeDidEnd() {
    const float x = m_swipeArea->contentOffset().x;
    const int page = m_pageControl->currentPage();
    if (x < m_swipeOffset && page > 0) {
        m_pageControl->setCurrentPage(page - 1);
    } else if (x > m_swipeOffset && page < m_pageControl->numberOfPages() - 1) {
        m_pageControl->setCurrentPage(page + 1);
    }
    update();
}

void RouteIncidentPanel::rerouteAction() {
    playButtonSound();
    onClose();
    app().guidanceLayer()->reroute();
}
