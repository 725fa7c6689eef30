#pragma once

#include "KTUI/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KTUI {

class View;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

/// One finger, or the mouse with its button down, at one moment.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    /// In the window's coordinates.
    Point location;
    Point previousLocation;
    /// 1 for a tap, 2 for the second of two quick ones, and so on; 0 once the finger has strayed.
    int tapCount = 0;
    int64_t timeMs = 0;
    /// The view that it began on; valid while the touch is being delivered.
    View* view = nullptr;

    Point locationIn(const View& other) const;
    Point previousLocationIn(const View& other) const;
};

struct TouchEvent {
    /// The touches that changed; never empty.
    std::vector<Touch> touches;
    /// Every touch on the same view, those that end with this event included, oldest first.
    std::vector<Touch> allTouches;

    const Touch& first() const { return touches.front(); }
};

enum class Key {
    None,
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    SelectAll,
    Copy,
    Cut,
    Paste
};

/// A key with a meaning of its own, or else typed text.
struct KeyEvent {
    Key key = Key::None;
    std::string text = {};
    bool shift = false;
    /// With Ctrl held: a command, such as Ctrl+F, whose text is the key's own letter in lower case.
    bool control = false;

    bool isText(std::string_view typed) const { return key == Key::None && text == typed; }
};

} // namespace KTUI
