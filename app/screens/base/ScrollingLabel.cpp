#include "app/screens/base/ScrollingLabel.h"

using namespace KTUI;

namespace {

constexpr float kWidestText = 1000;
constexpr float kGapBetweenCopies = 30;
constexpr double kPointsPerSecond = 30;
constexpr double kDelaySeconds = 2;

/// Draws for the label, which alone speaks for the text.
class TextCopy : public Label {
public:
    std::string shownText() const override { return {}; }
};

} // namespace

ScrollingLabel::ScrollingLabel(const Rect& frame) : Label(frame), m_copies{add<TextCopy>(), add<TextCopy>()} {
    setUserInteractionEnabled(true);
    setClipsToBounds(true);
}

bool ScrollingLabel::needsScroll() const {
    return font().measure(text()).width > width();
}

void ScrollingLabel::scrollNow() {
    m_scrollWithoutDelay = true;
    setNeedsLayout();
}

void ScrollingLabel::setText(const std::string& newText) {
    // Guidance sets the same text again and again, which must not hold the marquee back.
    if (newText != text()) {
        Label::setText(newText);
        setNeedsLayout();
    }
}

void ScrollingLabel::setFont(const Font& font) {
    Label::setFont(font);
    setNeedsLayout();
}

void ScrollingLabel::setTextColor(Color color) {
    Label::setTextColor(color);
    for (const auto& copy : m_copies) {
        copy->setTextColor(color);
    }
}

void ScrollingLabel::layoutSubviews() {
    const Size size(std::min(font().measure(text()).width, kWidestText), font().measure(text()).height);
    const float stride = size.width + kGapBetweenCopies;
    const auto placeCopiesFrom = [&](float x) {
        for (const auto& copy : m_copies) {
            copy->setFrame({Point(x, std::trunc((height() - size.height) / 2)), size});
            x += stride;
        }
    };

    for (const auto& copy : m_copies) {
        copy->copyStyleFrom(*this);
        copy->setText(text());
        copy->removeAnimations();
    }
    Animation::without([&] { placeCopiesFrom(0); });
    m_copies.back()->setHidden(!needsScroll());
    if (needsScroll()) {
        const Timing pass{stride / kPointsPerSecond, m_scrollWithoutDelay ? 0 : kDelaySeconds, Curve::Linear};
        Animation::run(pass, [&] { placeCopiesFrom(-stride); });
    }
    m_scrollWithoutDelay = false;
}
