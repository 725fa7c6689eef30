#pragma once

#include "tests/support/wholeapp/DrivingFixture.h"

#include <gmock/gmock.h>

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
};

} // namespace Testing
