#pragma once

#include "KTPlatform/graphics/QtRuntime.h"
#include "KTUI/Color.h"
#include "KTUI/Font.h"
#include "KTUI/Geometry.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <string_view>

namespace KTUI {

using KTPlatform::hasDisplay;
using KTPlatform::startQt;

QFont toQt(const Font& font);

inline QColor toQt(Color color) {
    const auto limited = [](float component) { return std::clamp(component, 0.0F, 1.0F); };
    return QColor::fromRgbF(limited(color.red), limited(color.green), limited(color.blue), limited(color.alpha));
}

inline QPointF toQt(Point point) {
    return {point.x, point.y};
}

inline QRectF toQt(const Rect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

inline QString toQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline Rect fromQt(const QRectF& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace KTUI
