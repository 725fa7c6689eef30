#pragma once

#include "KTCore/event/EventDelegate.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"

namespace KTNav {
class GuidanceInfo;
class Route;
} // namespace KTNav

namespace KTNav::RMD {

class View;

/// Gets the street tiles along the guided route into the cache before the vehicle is there. It moves a view of its
/// own along the route, and waits at each point for that view's tiles. Main thread only.
class Precacher : public KTCore::Object, public KTCore::EventDelegate {
public:
    /// A new precacher with one reference for the caller. The size of the source view's box is the width of the
    /// corridor that it loads.
    static Precacher* alloc(View* source);

    ~Precacher() override;

    void onEvent(int id, long first, long second) override;

private:
    explicit Precacher(View* source);

    /// Whether it took a new route, from the vehicle's segment on.
    bool updateRoute();
    void releaseView();
    void onNewGuidanceInfo(const GuidanceInfo& info);
    void updateViewBounds();
    void onViewContentChanged();

    KTCore::ObjectRef<View> m_source;
    KTCore::ObjectRef<View> m_view;
    KTCore::ObjectRef<Route> m_route;
    int m_nextSegment = 0;
    bool m_isMoving = false;
};

} // namespace KTNav::RMD
