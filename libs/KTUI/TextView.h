#pragma once

#include "KTUI/TextInput.h"

namespace KTUI {

/// Editable text of many lines, which scrolls when it is too long.
class TextView : public TextInput {
public:
    explicit TextView(const Rect& frame = {}) : TextInput(frame, true) {}

protected:
    void returnPressed() override { insert("\n"); }
};

} // namespace KTUI
