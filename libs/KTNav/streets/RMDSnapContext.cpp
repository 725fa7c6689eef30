#include "KTNav/streets/RMDSnapContext.h"

#include "KTCore/Errors.h"
#include "KTCore/task/Task.h"

#include <mutex>

namespace KTNav {
namespace {

constexpr double kLoadedRadiusFactor = 3;
constexpr int kLookAgainMs = 1000;

} // namespace

RMDSnapContext::~RMDSnapContext() {
    RMDSnapContext::shutdown();
}

int RMDSnapContext::initialize(KTCore::Config*) {
    if (!m_view.consume(RMD::View::alloc(getType(), false))) {
        return KTCore::ERROR_NO_CONTEXT;
    }
    m_view->contentChangedDelegate = {this, &RMDSnapContext::onViewContentChanged};
    return KTCore::ERROR_NONE;
}

void RMDSnapContext::shutdown() {
    if (m_view) {
        m_view->contentChangedDelegate.clear();
        m_view.null();
    }
}

void RMDSnapContext::onViewContentChanged() {
    // Signals that nobody waits for would pile up, and a later wait would spin through them.
    if (m_waitingTasks > 0) {
        m_contentChanged.put();
    }
}

int RMDSnapContext::snap(SnapResult& result, const GeoPoint& point, float headingDegrees, float maxDistanceMetres) {
    const KTCore::Task* task = KTCore::Task::getCurrent();
    if (!task) {
        return snapToLoadedTiles(result, point, headingDegrees, maxDistanceMetres);
    }
    int outcome = KTCore::ERROR_TILE_NOT_READY;
    ++m_waitingTasks;
    while (outcome == KTCore::ERROR_TILE_NOT_READY) {
        outcome = task->isCancelled() ? KTCore::ERROR_CANCELLED
                                      : snapToLoadedTiles(result, point, headingDegrees, maxDistanceMetres);
        if (outcome == KTCore::ERROR_TILE_NOT_READY) {
            m_contentChanged.get(kLookAgainMs);
        }
    }
    --m_waitingTasks;
    return outcome;
}

int RMDSnapContext::snapToLoadedTiles(SnapResult& result, const GeoPoint& point, float headingDegrees,
                                      float maxDistanceMetres) {
    if (!m_view) {
        return KTCore::ERROR_NO_CONTEXT;
    }
    const std::lock_guard sequence(*m_view);
    m_view->setBounds(point, kLoadedRadiusFactor * maxDistanceMetres);
    RMD::SnapResult match;
    if (const int error = m_view->snapToNearest(point, headingDegrees, &match)) {
        return error;
    }
    result.point = match.tile->localToWorld(match.u, match.v);
    result.street = *match.tile->getStreet(match.feature);
    return KTCore::ERROR_NONE;
}

} // namespace KTNav
