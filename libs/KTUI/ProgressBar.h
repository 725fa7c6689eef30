#pragma once

#include "KTUI/Theme.h"
#include "KTUI/View.h"

namespace KTUI {

class ProgressBar : public View {
public:
    using View::View;

    /// Held between 0 and 1.
    float progress() const { return m_progress; }
    void setProgress(float progress);
    void setColor(Color color);

    Size sizeThatFits(Size limit) const override;
    void draw(Canvas& canvas, const Rect& bounds) override;

private:
    float m_progress = 0;
    Color m_color = Theme::kAccent;
};

} // namespace KTUI
