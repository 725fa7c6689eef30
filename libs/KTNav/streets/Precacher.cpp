#include "KTNav/streets/Precacher.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceInfo.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/route/Route.h"
#include "KTNav/streets/View.h"

#include <algorithm>

namespace KTNav::RMD {

Precacher* Precacher::alloc(View* source) {
    return new Precacher(source);
}

Precacher::Precacher(View* source) : m_source(source) {
    for (const int event : {EVENT_GUIDANCE_INFO_UPDATED, EVENT_GUIDANCE_END, EVENT_PERSISTENT_CACHE_CLEARED}) {
        KTCore::EventManager::subscribeEvent(this, event);
    }
    if (updateRoute()) {
        updateViewBounds();
    }
}

Precacher::~Precacher() {
    releaseView();
}

void Precacher::onEvent(int id, long first, long) {
    if (id == EVENT_GUIDANCE_END) {
        m_route.null();
        releaseView();
    } else if (id == EVENT_GUIDANCE_INFO_UPDATED) {
        onNewGuidanceInfo(*KTCore::fromParam<GuidanceInfo>(first));
    } else if (id == EVENT_PERSISTENT_CACHE_CLEARED) {
        updateViewBounds();
    }
}

bool Precacher::updateRoute() {
    Route* route = GuidanceManager::getRoute();
    if (route == m_route) {
        return false;
    }
    m_route = route;
    if (!route) {
        releaseView();
        return false;
    }
    if (!m_view) {
        m_view.consume(View::alloc(m_source->getContextType(), false));
        m_view->contentChangedDelegate = {this, &Precacher::onViewContentChanged};
    }
    m_nextSegment = GuidanceManager::getGuidanceInfo()->getRoutePosition().segment;
    return true;
}

void Precacher::releaseView() {
    if (m_view) {
        m_view->contentChangedDelegate.clear();
        m_view.null();
    }
}

void Precacher::onNewGuidanceInfo(const GuidanceInfo& info) {
    const int vehicleSegment = info.getRoutePosition().segment;
    // A new route is walked at once, or nothing would come before the vehicle had left its first segment.
    const bool isNewRoute = updateRoute();
    if (isNewRoute || m_nextSegment < vehicleSegment) {
        m_nextSegment = std::max(m_nextSegment, vehicleSegment);
        updateViewBounds();
    }
}

void Precacher::updateViewBounds() {
    // A window whose tiles are all there reports so from inside setBounds().
    if (!m_route || m_isMoving) {
        return;
    }
    m_isMoving = true;
    for (; m_nextSegment < m_route->getSegmentCount(); ++m_nextSegment) {
        GeoBounds window = m_source->getBounds();
        window.recenter(m_route->getSegmentStartPoint(m_nextSegment));
        m_view->setBounds(window);
        if (m_view->getState() == View::State::Loading) {
            break;
        }
    }
    m_isMoving = false;
}

void Precacher::onViewContentChanged() {
    if (m_view->getState() == View::State::Complete) {
        updateViewBounds();
    }
}

} // namespace KTNav::RMD
