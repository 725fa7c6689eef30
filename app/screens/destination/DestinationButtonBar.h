#pragma once

#include "KTUI/Button.h"

#include <vector>

/// The row of blue buttons under a destination. They share its width; a lone one stands in the middle.
class DestinationButtonBar : public KTUI::View {
public:
    using ButtonPtr = std::shared_ptr<KTUI::Button>;

    /// Shows these, from left to right, in place of the earlier ones. A layout gives them the style
    /// "destinationButton".
    void setButtons(const std::vector<ButtonPtr>& buttons);
    void layoutSubviews() override;
};
