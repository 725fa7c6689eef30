#pragma once

#include "KTNav/NavEvents.h"
#include "app/screens/map/MapViewWrapperController.h"
#include "app/screens/tests/base/ScreenFixture.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <gmock/gmock.h>

namespace Testing {

/// The least that a map screen adds to the base: it allows every mode, hears of guidance and follows the position.
class PlainMapScreen : public MapViewWrapperController {
public:
    PlainMapScreen() {
        m_autoCenter = true;
        m_mapModeManager.setAllow3DModes(true);
        m_mapModeManager.setAllowTrafficModes(true);
        setZibZibSupported(true);
        subscribe(
            {KTNav::EVENT_ROUTE_CHANGED, EVENT_ROUTE_STOPS_EDITED, EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_STOPPED});
    }

    void updateLocation(const KTNav::Location* location) override {
        MapViewWrapperController::updateLocation(location);
        if (m_autoCenter) {
            m_mapView->setCenterPoint(location->getPoint());
        }
    }

    using MapViewWrapperController::m_autoCenter;
    using MapViewWrapperController::m_isTrafficView;
    using MapViewWrapperController::m_mapModeManager;
    using MapViewWrapperController::m_mapOrientation;
    using MapViewWrapperController::m_useNightAssets;
    using MapViewWrapperController::m_zibZibAddress;
    using MapViewWrapperController::routeIncidentCount;
};

/// The application by day, with a PlainMapScreen on top once open() is called.
class MapScreenFixture : public ScreenFixture {
protected:
    using Mode = MapModeDefinition;

    void TearDown() override { close(); }

    /// Launches anew. `prepare` runs before the screen's view is loaded.
    void open(KTUI::Edition edition = KTUI::Edition::Tablet, bool landscape = true,
              const std::function<void(PlainMapScreen&)>& prepare = {}) {
        close();
        start(edition, landscape);
        PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_OFF);
        screen = std::make_shared<PlainMapScreen>();
        if (prepare) {
            prepare(*screen);
        }
        push(screen);
    }

    void close() {
        screen = nullptr;
        terminate();
    }

    /// Runs `show` on a new screen in each edition and orientation, and takes a picture in which no text is cut short.
    void lookAtEverywhere(const std::string& name, const std::function<void()>& show) {
        for (const KTUI::Edition edition : {KTUI::Edition::Tablet, KTUI::Edition::Phone}) {
            for (const bool landscape : {true, false}) {
                open(edition, landscape);
                const std::string picture =
                    name + (flow().isTablet() ? "-tablet" : "-phone") + (landscape ? "-landscape" : "-portrait");
                SCOPED_TRACE(picture);
                show();
                awaitTiles();
                ui.screenshot(picture);
                EXPECT_THAT(ui.truncatedTexts(), testing::IsEmpty());
            }
        }
    }

    KTNav::UIMapView& map() const { return *screen->mapView(); }
    int mode() const { return screen->mapMode()->modeEnum(); }
    KTUI::Point placeOf(const KTNav::GeoPoint& point) const {
        const KTCore::Vector2i place = map().worldToViewRotated(point);
        return KTUI::Point(place.x, place.y);
    }
    void choose(const std::string& modeName) {
        ui.tap("mapOptionsView");
        ui.tap(modeName);
    }

    std::shared_ptr<PlainMapScreen> screen;
};

} // namespace Testing
