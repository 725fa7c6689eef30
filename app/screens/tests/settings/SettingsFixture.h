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

    /// Above the first card and beside the next, where the page shows between them.
    void expectTheLooksSurfaceAroundTheCards() {
        const auto rows = ui.find<KTUI::ScrollView>("scrollView");
        const KTUI::Rect top = row<SettingsItemTop>()->frame();
        const KTUI::View* card = active<SettingsDetailViewController>()->items().at(1).get();
        for (const KTUI::Point point : {rows->convertTo(KTUI::Point(top.center().x, top.y + 4), nullptr),
                                        card->convertTo(KTUI::Point(2, card->height() / 2), nullptr)}) {
            EXPECT_EQ(ui.pixel(point), KTUI::Theme::kSurface) << "at " << point.x << ", " << point.y;
        }
    }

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
