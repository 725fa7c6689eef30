#include "tests/monkey/MonkeyFixture.h"
#include "tests/support/ui/ViewTree.h"

namespace Testing {

using namespace KTUI;
using testing::PrintToString;

namespace {

constexpr int kFinger = 1;
constexpr int kSecondFinger = 2;
constexpr int kFrameMs = 16;
constexpr int kStrokeSteps = 3;
constexpr int kLongPressMs = 1200;

const std::string kTexts[] = {
    "coffee",
    "pizza",
    "museum",
    "airport",
    "Main",
    "415 Cedar Street",
    "Main Street & Broadway",
    "Port Alder",
    "O'Fallon",
    "95080",
    "CA",
    "36.9712",
    "-122.0301",
    "36.97, -122.02",
    "monkey@example.com",
    "banana-1234",
    "a",
    "0",
    " ",
    "-",
    "1e999",
    "99999999999999999999",
    "Café Marée 東京 🚗",
    "%s%n%@ {0} $1",
    "<a b=\"&amp;\">]]>",
    "'; --",
    "../../x",
    std::string(90, 'W'),
};

bool invitesTaps(const View& view) {
    if (const auto* control = dynamic_cast<const Control*>(&view)) {
        return control->isEnabled();
    }
    return dynamic_cast<const TableCell*>(&view) || dynamic_cast<const TextInput*>(&view) ||
           (!view.gestureRecognizers().empty() && !dynamic_cast<const ScrollView*>(&view));
}

/// The first text in or below the view, by which one row differs from the next.
std::string caption(const View& view) {
    std::string text = view.shownText();
    for (const ViewPtr& inner : view.subviews()) {
        if (text.empty() && !inner->isHidden()) {
            text = caption(*inner);
        }
    }
    return text;
}

/// What stays the same when a screen is opened again. Figures are left out, as they change while driving.
std::string identityOf(const View& view) {
    std::string text = dynamic_cast<const TextInput*>(&view) ? "" : caption(view);
    std::erase_if(text, [](unsigned char character) { return std::isdigit(character); });
    return typeid(view).name() + view.name() + text;
}

std::string inQuotes(const std::string& text) {
    return '"' + text + '"';
}

} // namespace

Point MonkeyFixture::anyPoint() {
    const Size size = ui.window().size();
    return {m_dice.within(0, size.width), m_dice.within(0, size.height)};
}

Point MonkeyFixture::chooseControl() {
    const ViewTree tree(ui.window());
    std::vector<const ViewTree::Node*> controls;
    std::vector<double> weights;
    for (const ViewTree::Node& node : tree.nodes()) {
        if (node.isSeen && invitesTaps(*node.view) && tree.obstacle(*node.view).empty()) {
            controls.push_back(&node);
            weights.push_back(1.0 / (1 + m_timesChosen[identityOf(*node.view)]));
        }
    }
    if (controls.empty()) {
        const Point point = anyPoint();
        note("no control in sight; tap " + PrintToString(point));
        return point;
    }
    const ViewTree::Node& chosen = *controls[m_dice.weighted(weights)];
    remember(identityOf(*chosen.view));
    note("tap " + inQuotes(caption(*chosen.view)) + ", " + ViewTree::describe(*chosen.view));
    return chosen.extent.center();
}

void MonkeyFixture::remember(const std::string& identity) {
    constexpr size_t kChoicesRemembered = 5;
    if (m_timesChosen[identity]++ == 0) {
        for (const std::string& earlier : m_lastChoices) {
            int& times = m_timesChosen[earlier];
            times = std::max(1, times / 2);
        }
    }
    m_lastChoices.push_back(identity);
    if (m_lastChoices.size() > kChoicesRemembered) {
        m_lastChoices.pop_front();
    }
}

void MonkeyFixture::tapControl() {
    ui.tapAt(chooseControl());
}

void MonkeyFixture::tapAnywhere() {
    constexpr int kTapsPerLongPress = 4;
    const Point point = anyPoint();
    if (m_dice.oneIn(kTapsPerLongPress)) {
        note("press long at " + PrintToString(point));
        ui.window().sendTouch(kFinger, TouchPhase::Began, point);
        skip(kLongPressMs);
        ui.window().sendTouch(kFinger, TouchPhase::Ended, point);
        ui.settle();
        return;
    }
    const int taps = m_dice.between(1, 2);
    note("tap " + std::to_string(taps) + " times at " + PrintToString(point));
    ui.tapAt(point, taps);
}

// The second tap, and the next step, come while the transition of the first is still under way.
void MonkeyFixture::tapTwoInHaste() {
    constexpr int kLongestGapMs = 200;
    note("in haste:");
    for (int tap = 0; tap < 2; ++tap) {
        const Point point = chooseControl();
        ui.window().sendTouch(kFinger, TouchPhase::Began, point);
        ui.window().sendTouch(kFinger, TouchPhase::Ended, point);
        skip(m_dice.between(0, kLongestGapMs));
    }
}

void MonkeyFixture::drag() {
    const Point from = anyPoint();
    const Point to = anyPoint();
    const bool flings = m_dice.oneIn(2);
    note((flings ? "fling " : "drag ") + PrintToString(from) + " to " + PrintToString(to));
    ui.window().sendTouch(kFinger, TouchPhase::Began, from);
    for (int step = 1; step <= kStrokeSteps; ++step) {
        skip(kFrameMs);
        const float part = static_cast<float>(step) / kStrokeSteps;
        ui.window().sendTouch(kFinger, TouchPhase::Moved, from + (to - from) * part);
    }
    skip(flings ? 0 : kLongPressMs);
    ui.window().sendTouch(kFinger, TouchPhase::Ended, to);
    ui.settle();
}

void MonkeyFixture::pinch() {
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}) {
        const Point first = anyPoint();
        const Point second = anyPoint();
        note("two fingers at " + PrintToString(first) + " and " + PrintToString(second));
        ui.window().sendTouch(kFinger, phase, first);
        ui.window().sendTouch(kSecondFinger, phase, second);
        skip(kFrameMs);
    }
    ui.settle();
}

void MonkeyFixture::turnWheel() {
    constexpr float kFarthest = 600;
    const Point point = anyPoint();
    const float distance = m_dice.within(-kFarthest, kFarthest);
    note("turn the wheel by " + PrintToString(distance) + " at " + PrintToString(point));
    ui.window().sendWheel(point, {0, distance});
    ui.settle();
}

void MonkeyFixture::type() {
    if (!ui.window().focusedInput()) {
        tapControl();
        return;
    }
    const bool replaces = m_dice.oneIn(2);
    const std::string& text = m_dice.oneOf(kTexts);
    const bool submits = m_dice.oneIn(2);
    note((replaces ? "type over with " : "type ") + inQuotes(text) + (submits ? " and return" : ""));
    if (replaces) {
        ui.window().sendKey({Key::SelectAll});
    }
    ui.type(submits ? text + '\n' : text);
}

void MonkeyFixture::pressKey() {
    const int key = m_dice.between(static_cast<int>(Key::Return), static_cast<int>(Key::Paste));
    const bool shift = m_dice.oneIn(2);
    note("press key " + std::to_string(key) + (shift ? " with shift" : ""));
    ui.press(static_cast<Key>(key), shift);
}

void MonkeyFixture::rotate() {
    note("rotate");
    ui.rotate();
}

} // namespace Testing
