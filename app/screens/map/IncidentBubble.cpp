#include "app/screens/map/IncidentBubble.h"

#include "KTCore/system/Console.h"
#include "KTMap/UIMapView.h"
#include "KTUI/Label.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/screens/map/IncidentOverlay.h"
#include "app/screens/map/IncidentSigns.h"
#include "app/stores/PrefsManager.h"

#include <algorithm>
#include <cmath>

using KTUI::Font;
using KTUI::Rect;

struct IncidentBubble::Page {
    /// These two may be empty.
    KTUI::Image icon;
    std::string time;
    std::string text;
};

struct IncidentBubble::Metrics {
    float width;
    float edgeInset;
    /// The least distance of the sign from the map's sides.
    float signInset;
    float pagedTextHeight;
    float singleTextHeight;
};

namespace {

constexpr int kMostPagesWhileZoomable = 5;
constexpr int kMostPages = 18;

constexpr float kWideBubble = 390;
constexpr float kNarrowBubble = 300;
constexpr float kPointerWidth = 44;
constexpr float kGapAboveSign = 10;
constexpr float kIconColumnWidth = 42;
constexpr float kLeastSingleTextHeight = 34;
constexpr float kGapAboveTime = 4;

constexpr Font kTextFont = Font::bold(17);
constexpr Font kTimeFont = Font::regular(14);
constexpr Font kExternalTextFont = Font::bold(22);
constexpr Font kExternalTimeFont = Font::regular(18);

void logSelection(const KTNav::TrafficIncident& incident) {
    KTCore::Console::print(nullptr, "Selected incident %s", incident.m_description.c_str());
    KTCore::Console::print("App", "Selected Incident Details:desc:\n%s\nalert C:\n%d\n", incident.m_description.c_str(),
                           incident.m_eventCode);
}

} // namespace

IncidentBubble::IncidentBubble() {
    bindAction("incidentPageValueChanged", &IncidentBubble::pageValueChanged);
    embedLayout("IncidentBubble");
    setName("incidentDetailsContainer");
    layoutIfNeeded();
    m_chrome = {width() - m_scrollView->width(), height() - m_scrollView->height()};
    m_scrollView->onDidEndDecelerating = [this] {
        m_pageControl->setCurrentPage(static_cast<int>(m_scrollView->contentOffset().x / m_scrollView->width()));
    };
    // A head unit's drag ends in a glide to the nearest page.
    m_scrollView->onDidEndScrollingAnimation = m_scrollView->onDidEndDecelerating;
}

IncidentBubble::Metrics IncidentBubble::metrics() {
    constexpr Metrics kTablet{kNarrowBubble, 40, 102, 400, 400};
    constexpr Metrics kTabletFullMap{kWideBubble, 40, 102, 400, 400};
    constexpr Metrics kPhoneLandscape{kWideBubble, 40, 102, 140, 160};
    constexpr Metrics kPhonePortrait{kNarrowBubble, 4, 66, 250, 250};
    if (flow().isTablet()) {
        return PrefsManager::get(PrefBooleanName::ManeuverPaneIsCollapsed) ? kTabletFullMap : kTablet;
    }
    return flow().isLandscape() ? kPhoneLandscape : kPhonePortrait;
}

void IncidentBubble::open(IncidentOverlay& sign, KTNav::UIMapView& mapView, KTUI::View& screen) {
    if (sign.incidentCount() == 1) {
        logSelection(sign.getIncident(0));
    }
    sign.setFloats(true);
    screen.addSubview(shared<KTUI::View>());
    fill(pagesOf(sign, mapView), metrics());
    place(*sign.view(), mapView, metrics());
}

std::vector<IncidentBubble::Page> IncidentBubble::pagesOf(const IncidentOverlay& sign,
                                                          const KTNav::UIMapView& mapView) {
    if (sign.incidentCount() > (mapView.canZoomIn() ? kMostPagesWhileZoomable : kMostPages)) {
        return {{{}, {}, getString("Incidents_ZoomInForDetails")}};
    }
    std::vector<Page> pages;
    for (int index = 0; index < sign.incidentCount(); ++index) {
        const KTNav::TrafficIncident& incident = sign.getIncident(index);
        pages.push_back({IncidentOverlay::imageFromIncident(incident, false),
                         IncidentSigns::incidentTimeString(incident), incident.m_description.str()});
    }
    return pages;
}

void IncidentBubble::fill(const std::vector<Page>& pages, const Metrics& metrics) {
    const bool isPaged = pages.size() > 1;
    const float pageWidth = metrics.width - m_chrome.width;
    m_scrollView->removeAllSubviews();
    m_scrollView->setWidth(pageWidth);

    KTUI::Size content;
    for (const Page& page : pages) {
        const float pageHeight = isPaged ? addPage(page, content.width, 0, metrics.pagedTextHeight)
                                         : addPage(page, 0, kLeastSingleTextHeight, metrics.singleTextHeight);
        content = {content.width + pageWidth, std::max(content.height, pageHeight)};
    }
    m_pageControl->setHidden(!isPaged);
    m_pageControl->setNumberOfPages(static_cast<int>(pages.size()));
    m_pageControl->setCurrentPage(0);
    setSize({metrics.width, m_chrome.height + content.height - (isPaged ? 0 : m_pageControl->height())});
    m_scrollView->setSize({pageWidth, content.height});
    m_scrollView->setContentSize(content);
    pageValueChanged();
}

float IncidentBubble::addPage(const Page& page, float x, float leastTextHeight, float mostTextHeight) {
    const float indent = page.icon ? kIconColumnWidth : 0;
    const Font font = m_isExternal ? kExternalTextFont : kTextFont;
    Rect frame(x + indent, 0, m_scrollView->width() - indent, mostTextHeight);
    frame.height = std::max(font.measure(page.text, frame.size()).height, leastTextHeight);

    const auto text = m_scrollView->add<KTUI::Label>(frame);
    text->setFont(font);
    text->setNumberOfLines(0);
    text->setText(page.text);
    if (page.icon) {
        m_scrollView->add<KTUI::ImageView>(page.icon)->setX(x);
    }
    if (page.time.empty()) {
        return frame.height;
    }
    const Font timeFont = m_isExternal ? kExternalTimeFont : kTimeFont;
    const auto time = m_scrollView->add<KTUI::Label>(
        Rect(frame.x, frame.bottom() + kGapAboveTime, frame.width, std::ceil(timeFont.lineHeight())));
    time->setFont(timeFont);
    time->setMinimumFontSize(kTimeFont.size);
    time->setTextColor(KTUI::Theme::kSecondaryText);
    time->setText(page.time);
    return time->frame().bottom();
}

void IncidentBubble::place(const KTUI::View& sign, KTNav::UIMapView& mapView, const Metrics& metrics) {
    const float signX = std::floor(sign.frame().center().x);
    const float centred = std::max(std::floor(signX - metrics.width / 2), metrics.edgeInset);
    const float x = std::min(centred, mapView.width() - metrics.edgeInset - metrics.width);

    const float reachableX = std::min(std::max(signX, metrics.signInset), mapView.width() - metrics.signInset);
    const KTUI::Point move(reachableX - signX, std::max(0.0F, height() + kGapAboveSign - sign.frame().y));
    if (move != KTUI::Point()) {
        mapView.moveCenterPoint(move * -1);
    }
    setOrigin(mapView.convertTo(KTUI::Point(x, sign.frame().y - height()), superview()));
    pointAt(reachableX - x);
}

void IncidentBubble::pointAt(float x) {
    const Rect pointer(x - kPointerWidth / 2, 0, kPointerWidth, height());
    m_left->setFrame({0, 0, pointer.x, height()});
    m_middle->setFrame(pointer);
    m_right->setFrame({pointer.right(), 0, width() - pointer.right(), height()});
}

void IncidentBubble::pageValueChanged() {
    m_scrollView->setContentOffset({static_cast<float>(m_pageControl->currentPage()) * m_scrollView->width(), 0});
}
