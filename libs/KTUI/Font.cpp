#include "KTUI/Font.h"

#include "KTUI/internal/QtBridge.h"
#include "KTUI/internal/TextBlock.h"

#include <QFontMetricsF>

namespace KTUI {

Font Font::named(std::string_view typeface, float size) {
    const QString name = toQt(typeface);
    const auto has = [&](const char* word) { return name.contains(QLatin1String(word), Qt::CaseInsensitive); };
    const Weight weight = has("bold") ? Weight::Bold : has("medium") ? Weight::Medium : Weight::Regular;
    return {size, weight, has("italic") || has("oblique")};
}

float Font::lineHeight() const {
    return std::ceil(static_cast<float>(QFontMetricsF(toQt(*this)).height()));
}

float Font::ascent() const {
    return static_cast<float>(QFontMetricsF(toQt(*this)).ascent());
}

Size Font::measure(std::string_view text) const {
    return TextBlock(text, *this, {kUnlimited, 0}, LineBreak::Clip).size();
}

Size Font::measure(std::string_view text, Size limit, LineBreak lineBreak) const {
    return TextBlock(text, *this, limit, lineBreak).size();
}

} // namespace KTUI
