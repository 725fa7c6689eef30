#pragma once

#include "KTUI/TextInput.h"

namespace KTUI {

/// One line of editable text.
class TextField : public TextInput {
public:
    explicit TextField(const Rect& frame = {}) : TextInput(frame, false) {}

    /// The return key; the field keeps the keyboard unless the callback takes it away.
    Callback<void()> onReturn;

protected:
    void returnPressed() override { notify(onReturn); }
};

} // namespace KTUI
