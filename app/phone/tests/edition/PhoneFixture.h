#pragma once

#include "KTMap/UIMapView.h"
#include "tests/support/wholeapp/DrivingFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace Testing {

/// The phone edition, upright unless a test turns it.
class PhoneFixture : public DrivingFixture {
protected:
    PhoneFixture() { usePhone(); }

    void chooseFromMenu(const std::string& row) {
        ui.tap("menuButton");
        ui.tap(row);
    }

    /// Writes phone-NAME.png and phone-NAME-turned.png, each once the map in it is complete.
    void look(const std::string& name) {
        for (const char* suffix : {"", "-turned"}) {
            shoot("phone-" + name + suffix);
            ui.rotate();
        }
    }

    /// Starts guidance, and waits until the map is no longer covered.
    void setOut(const GuidanceAttempt& attempt) {
        guide(attempt);
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
    }

    /// What keeps the perspective map's street names from matching the screen: a control among `controls` that is
    /// seen and that names may lie under, or an area kept free of names where none of those that are seen stands.
    std::vector<std::string> namesAndControlsOverlap(const KTNav::UIMapView& map,
                                                     const std::vector<std::string>& controls) {
        const auto holds = [](const std::vector<KTUI::Rect>& areas, const KTUI::Rect& area) {
            return std::ranges::find(areas, area) != areas.end();
        };
        const std::vector<KTUI::Rect>& freeAreas = map.excludedAreas();
        std::vector<KTUI::Rect> seen;
        std::vector<std::string> faults;
        for (const std::string& name : controls) {
            if (!ui.has(name)) {
                continue;
            }
            const KTUI::ViewPtr control = ui.find(name);
            seen.push_back(control->convertTo(control->bounds(), &map));
            if (!holds(freeAreas, seen.back())) {
                faults.push_back(name + " open to names");
            }
        }
        for (const KTUI::Rect& area : freeAreas) {
            if (!holds(seen, area)) {
                faults.push_back("free area where no control is seen");
            }
        }
        return faults;
    }
};

} // namespace Testing
