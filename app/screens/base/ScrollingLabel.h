#pragma once

#include "KTUI/ExternalTouchReceiver.h"
#include "KTUI/Label.h"

#include <array>

/// One line of text from the left edge. A text that is too wide passes by once as a marquee, two seconds after each
/// change and at once when it is touched.
class ScrollingLabel : public KTUI::Label, public KTUI::ExternalTouchReceiver {
public:
    explicit ScrollingLabel(const KTUI::Rect& frame = {});

    bool needsScroll() const;

    void setText(const std::string& text) override;
    void setFont(const KTUI::Font& font) override;
    void setTextColor(KTUI::Color color) override;
    void touchesBegan(const KTUI::TouchEvent& /*event*/) override { scrollNow(); }
    void externalTouchesBegan(const Touches& /*touches*/) override { scrollNow(); }
    void layoutSubviews() override;
    void draw(KTUI::Canvas& /*canvas*/, const KTUI::Rect& /*bounds*/) override {}

private:
    void scrollNow();

    /// These do the drawing; the second follows the first through the marquee.
    std::array<std::shared_ptr<KTUI::Label>, 2> m_copies;
    bool m_scrollWithoutDelay = false;
};
