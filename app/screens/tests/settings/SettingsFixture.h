#pragma once

#include "app/screens/settings/form/SettingsDetailViewController.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/core/EventLog.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {

/// The whole application, with the way to its settings.
class SettingsFixture : public WholeAppFixture {
protected:
    using Event = EventLog::Entry;

    /// Opens the settings and taps a row of their menu.
    void open(const std::string& row) {
        flow().selectSettings();
        ui.settle();
        ui.tap(row);
    }

    /// Of a switch, a radio mark or a button of a bar.
    bool isOn(const std::string& name) { return ui.find<KTUI::Button>(name)->isSelected(); }

    /// The active form's first row of a class.
    template <typename Row>
    static std::shared_ptr<Row> row() {
        for (const auto& item : active<SettingsDetailViewController>()->items()) {
            if (const auto found = std::dynamic_pointer_cast<Row>(item)) {
                return found;
            }
        }
        return nullptr;
    }
};

} // namespace Testing
