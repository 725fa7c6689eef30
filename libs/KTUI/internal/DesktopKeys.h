#pragma once

#include "KTUI/Input.h"

#include <QVariant>

#include <optional>

class QKeyEvent;

namespace KTUI {

class TextInput;

/// Nothing for a key that neither types nor edits.
std::optional<KeyEvent> translateKey(const QKeyEvent& event);

/// What the desktop's input method wants to know about the field with the keyboard, apart from where it lies.
QVariant answerInputMethod(const TextInput* input, Qt::InputMethodQuery query);

} // namespace KTUI
