#pragma once

#include "KTUI/Theme.h"
#include "KTUI/View.h"

namespace KTUI {

/// Shows that something is going on. It starts stopped, and so hidden; a layout's spinner starts turning.
class Spinner : public View {
public:
    static constexpr float kSmallSize = 20;
    static constexpr float kLargeSize = 37;

    explicit Spinner(const Rect& frame = {0, 0, kSmallSize, kSmallSize});

    void startAnimating() { setAnimating(true); }
    void stopAnimating() { setAnimating(false); }
    void setAnimating(bool animating);
    bool isAnimating() const { return m_animating; }
    /// On by default.
    void setHidesWhenStopped(bool hides);
    void setColor(Color color);

    void draw(Canvas& canvas, const Rect& bounds) override;

private:
    Color m_color = Theme::kText;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};

} // namespace KTUI
