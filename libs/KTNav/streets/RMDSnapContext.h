#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTCore/system/Semaphore.h"
#include "KTNav/location/SnapContext.h"
#include "KTNav/streets/View.h"

#include <atomic>

namespace KTNav {

/// Snaps positions to the streets of the street tiles.
///
/// Inside a task, snap() waits for missing tiles until the task is cancelled, and then returns ERROR_CANCELLED;
/// anywhere else it answers at once. The maximum distance only decides how many tiles are loaded: the match may lie
/// farther off.
class RMDSnapContext : public SnapContext {
public:
    ~RMDSnapContext() override;

    int initialize(KTCore::Config* config) override;
    void shutdown() override;
    int snap(SnapResult& result, const GeoPoint& point, float headingDegrees, float maxDistanceMetres) override;

private:
    int snapToLoadedTiles(SnapResult& result, const GeoPoint& point, float headingDegrees, float maxDistanceMetres);
    void onViewContentChanged();

    KTCore::ObjectRef<RMD::View> m_view;
    KTCore::Semaphore m_contentChanged;
    std::atomic<int> m_waitingTasks = 0;
};

} // namespace KTNav
