#pragma once

#include "app/screens/destination/DestinationFullViewController.h"
#include "app/stores/DestinationManager.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {

/// The tablet, started.
class DestinationFixture : public WholeAppFixture {
protected:
    static constexpr const char* kLongName = "Pâtisserie Éléonore & Fils at the Old Harbor Market";

    void SetUp() override { start(); }

    static DestinationManager& store() { return *DestinationManager::get(); }
    static Destination* shownDestination() {
        return KTUI::send(active<DestinationFullViewController>(), &DestinationFullViewController::destination);
    }

    /// Shows the screen beside the Go To menu.
    void open(const ScreenPtr& screen) {
        goTo("Recent");
        flow().pushController(screen, Transition::Push);
        ui.settle();
    }

    void open(Destination* destination) { open(std::make_shared<DestinationFullViewController>(destination)); }

    void awaitDestination() {
        ui.waitUntil([] { return shownDestination() != nullptr; });
        ui.settle();
    }

    /// What a kill would leave: the store's file as it is now.
    std::string storedText() { return readFile(storePath()); }

private:
    std::filesystem::path storePath() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
            if (entry.path().filename() == "Destinations.xml") {
                return entry.path();
            }
        }
        return {};
    }
};

} // namespace Testing
