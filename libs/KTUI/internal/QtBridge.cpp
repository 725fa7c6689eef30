#include "KTUI/internal/QtBridge.h"

namespace KTUI {

namespace {

QFont::Weight toQt(Font::Weight weight) {
    switch (weight) {
    case Font::Weight::Medium:
        return QFont::Medium;
    case Font::Weight::Bold:
        return QFont::Bold;
    case Font::Weight::Regular:
        break;
    }
    return QFont::Normal;
}

} // namespace

QFont toQt(const Font& font) {
    startQt();
    QFont result(QStringList{QStringLiteral("Roboto")});
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size))));
    result.setWeight(toQt(font.weight));
    result.setItalic(font.italic);
    // Unhinted text has the same proportions at every scale, so what was measured in points fits when painted.
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setStyleStrategy(QFont::NoSubpixelAntialias);
    return result;
}

} // namespace KTUI
