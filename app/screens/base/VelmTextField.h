#pragma once

#include "KTUI/TextField.h"

/// A text field whose placeholder is grey and starts at the left, however the text is aligned.
class VelmTextField : public KTUI::TextField {
public:
    using KTUI::TextField::TextField;

protected:
    void drawPlaceholder(KTUI::Canvas& canvas, const KTUI::Rect& rect) override;
};
