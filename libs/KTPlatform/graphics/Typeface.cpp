#include "KTPlatform/graphics/Typeface.h"

#include "KTPlatform/graphics/QtRuntime.h"

#include <cmath>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace KTPlatform {
namespace {

/// Qt takes whole pixel sizes only, so text is laid out at this one and scaled.
constexpr int kLayoutPixels = 128;

QFont layoutFont(bool isBold) {
    QFont font("Roboto");
    font.setPixelSize(kLayoutPixels);
    font.setBold(isBold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString toQt(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

Typeface::Typeface(std::string_view name, float sizePixels)
    : m_isBold(name.find("Bold") != std::string_view::npos), m_sizePixels(sizePixels) {
    startQt();
}

float Typeface::ascender() const {
    return float(QFontMetricsF(layoutFont(m_isBold)).ascent()) * m_sizePixels / kLayoutPixels;
}

float Typeface::descender() const {
    return -float(QFontMetricsF(layoutFont(m_isBold)).descent()) * m_sizePixels / kLayoutPixels;
}

float Typeface::lineHeight() const {
    return std::ceil(ascender() - descender());
}

float Typeface::textWidth(std::string_view text) const {
    return float(QFontMetricsF(layoutFont(m_isBold)).horizontalAdvance(toQt(text))) * m_sizePixels / kLayoutPixels;
}

Typeface::Coverage Typeface::draw(std::string_view text) const {
    QImage image(int(std::ceil(textWidth(text))), int(lineHeight()), QImage::Format_Alpha8);
    if (image.isNull()) {
        return {};
    }
    image.fill(0);
    QPainter painter(&image);
    painter.translate(0, ascender());
    painter.scale(m_sizePixels / kLayoutPixels, m_sizePixels / kLayoutPixels);
    painter.setFont(layoutFont(m_isBold));
    painter.drawText(QPointF(), toQt(text));
    painter.end();

    Coverage coverage{image.width(), image.height(), {}};
    for (int row = 0; row < image.height(); ++row) {
        coverage.values.insert(coverage.values.end(), image.scanLine(row), image.scanLine(row) + image.width());
    }
    return coverage;
}

} // namespace KTPlatform
