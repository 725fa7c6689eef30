#pragma once

#include "tests/support/ui/UIDriver.h"

#include <gmock/gmock.h>

namespace Testing {

/// A portrait phone whose layouts, images and pages the test writes into its home.
class ToolkitFixture : public UIFixture {
protected:
    ToolkitFixture() {
        KTUI::addResourceFolder(home());
        ui.usePhone();
    }

    void writeLayout(const std::string& name, const std::string& elements) {
        writeFile("layouts/" + name + ".xml", "<layout>\n" + elements + "</layout>");
    }

    /// Shows a screen made of these elements.
    std::shared_ptr<KTUI::ViewController> showLayout(const std::string& elements) {
        const std::string name = "Layout" + std::to_string(++m_layoutCount);
        writeLayout(name, elements);
        return ui.show(std::make_shared<KTUI::ViewController>(name));
    }

    /// A callback that notes a word.
    auto note(const std::string& word) {
        return [this, word](auto&&...) { events.push_back(word); };
    }
    /// A callback that notes a word and its number.
    auto noteNumber(const std::string& word) {
        return [this, word](int number) { events.push_back(word + ' ' + std::to_string(number)); };
    }
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    std::vector<std::string> events;

private:
    int m_layoutCount = 0;
};

} // namespace Testing
