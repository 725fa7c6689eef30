#include "KTUI/Canvas.h"

#include "KTUI/internal/Pixels.h"
#include "KTUI/internal/QtBridge.h"
#include "KTUI/internal/TextBlock.h"

#include <QPainter>

#include <array>

namespace KTUI {

namespace {

constexpr QPainter::RenderHints kHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

/// Moves the edges of an upright rectangle onto whole pixels, so that it is sharp and meets its neighbours without a
/// seam at any scale.
QRectF snapped(const QPainter& painter, const QRectF& rect) {
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !toDevice.isInvertible()) {
        return rect;
    }
    const QRectF exact = toDevice.mapRect(rect);
    const QPointF topLeft(std::round(exact.left()), std::round(exact.top()));
    const QPointF bottomRight(std::max(std::round(exact.right()), topLeft.x() + 1),
                              std::max(std::round(exact.bottom()), topLeft.y() + 1));
    return toDevice.inverted().mapRect(QRectF(topLeft, bottomRight));
}

qreal deviceScale(const QPainter& painter) {
    return std::sqrt(std::abs(painter.deviceTransform().determinant()));
}

QPainterPath roundedRect(const QRectF& rect, qreal cornerRadius) {
    const qreal radius = std::clamp<qreal>(cornerRadius, 0, std::max(0.0, std::min(rect.width(), rect.height()) / 2));
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath toPainterPath(const Path& path) {
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    for (const Path::Element& element : path.elements()) {
        if (element.step == Path::Step::Move) {
            result.moveTo(toQt(element.point));
        } else if (element.step == Path::Step::Line) {
            result.lineTo(toQt(element.point));
        } else {
            result.closeSubpath();
        }
    }
    return result;
}

QPen toPen(const Stroke& stroke) {
    constexpr std::array kCaps{Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
    constexpr std::array kJoins{Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin};
    return {toQt(stroke.color), stroke.width, Qt::SolidLine, kCaps[static_cast<size_t>(stroke.cap)],
            kJoins[static_cast<size_t>(stroke.join)]};
}

QImage filledWith(const QImage& shape, Color color) {
    QImage result = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), toQt(color));
    return result;
}

/// The four lines that cut a length into two caps and a middle. Caps that do not fit shrink.
std::array<qreal, 4> cuts(qreal start, qreal length, qreal firstCap, qreal lastCap) {
    const qreal shrink = firstCap + lastCap > length ? length / (firstCap + lastCap) : 1;
    return {start, start + firstCap * shrink, start + length - lastCap * shrink, start + length};
}

void drawSlices(QPainter& painter, const QImage& image, qreal pixelsAPoint, const Insets& caps, const Rect& rect) {
    const auto sourceX = cuts(0, image.width(), caps.left * pixelsAPoint, caps.right * pixelsAPoint);
    const auto sourceY = cuts(0, image.height(), caps.top * pixelsAPoint, caps.bottom * pixelsAPoint);
    const auto targetX = cuts(rect.x, rect.width, caps.left, caps.right);
    const auto targetY = cuts(rect.y, rect.height, caps.top, caps.bottom);
    constexpr qreal kThinnestSlice = 0.01;
    for (size_t row = 0; row + 1 < targetY.size(); ++row) {
        for (size_t column = 0; column + 1 < targetX.size(); ++column) {
            const auto slice = [&](const auto& x, const auto& y) {
                return QRectF(QPointF(x[column], y[row]), QPointF(x[column + 1], y[row + 1]));
            };
            const QRectF target = slice(targetX, targetY);
            if (std::min(target.width(), target.height()) > kThinnestSlice) {
                painter.drawImage(snapped(painter, target), image, slice(sourceX, sourceY));
            }
        }
    }
}

} // namespace

struct Canvas::Surface {
    QImage image;
    QPainter painter;
    float scale = 1;
    bool isEmpty = false;
};

Canvas::Canvas(Size size, float scale) : m_surface(std::make_unique<Surface>()), m_painter(&m_surface->painter) {
    const QSize pixels(qRound(size.width * scale), qRound(size.height * scale));
    m_surface->scale = scale;
    m_surface->isEmpty = pixels.isEmpty();
    m_surface->image = QImage(pixels.expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    m_surface->image.fill(Qt::transparent);
    m_painter->begin(&m_surface->image);
    m_painter->setRenderHints(kHints);
    m_painter->scale(scale, scale);
}

Canvas::Canvas(QPainter& painter) : m_painter(&painter) {
    painter.setRenderHints(kHints);
}

Canvas::~Canvas() = default;

Image Canvas::image() const {
    return m_surface && !m_surface->isEmpty ? Image::Pixels::wrap(m_surface->image.copy(), m_surface->scale) : Image();
}

Bitmap Canvas::bitmap() const {
    return m_surface && !m_surface->isEmpty ? toBitmap(m_surface->image) : Bitmap();
}

void Canvas::save() {
    m_painter->save();
}

void Canvas::restore() {
    m_painter->restore();
}

void Canvas::concat(const Transform& transform) {
    m_painter->setTransform({transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty}, true);
}

void Canvas::clip(const Rect& rect, float cornerRadius) {
    const QRectF area = rect.isEmpty() ? QRectF() : snapped(*m_painter, toQt(rect));
    if (cornerRadius > 0) {
        m_painter->setClipPath(roundedRect(area, cornerRadius), Qt::IntersectClip);
    } else {
        m_painter->setClipRect(area, Qt::IntersectClip);
    }
}

void Canvas::multiplyAlpha(float alpha) {
    m_painter->setOpacity(m_painter->opacity() * alpha);
}

float Canvas::alpha() const {
    return static_cast<float>(m_painter->opacity());
}

Transform Canvas::toPixels() const {
    const QTransform device = m_painter->deviceTransform();
    return {static_cast<float>(device.m11()), static_cast<float>(device.m12()), static_cast<float>(device.m21()),
            static_cast<float>(device.m22()), static_cast<float>(device.dx()),  static_cast<float>(device.dy())};
}

void Canvas::setBlendMode(BlendMode mode) {
    constexpr std::array kModes{QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Source,
                                QPainter::CompositionMode_Multiply};
    m_painter->setCompositionMode(kModes[static_cast<size_t>(mode)]);
}

void Canvas::fillRect(const Rect& rect, Color color, float cornerRadius) {
    if (rect.isEmpty()) {
        return;
    }
    const QRectF area = snapped(*m_painter, toQt(rect));
    if (cornerRadius > 0) {
        m_painter->fillPath(roundedRect(area, cornerRadius), toQt(color));
    } else {
        m_painter->fillRect(area, toQt(color));
    }
}

void Canvas::strokeRect(const Rect& rect, Color color, float width, float cornerRadius) {
    if (rect.isEmpty() || width <= 0) {
        return;
    }
    const qreal half = width / 2;
    const QRectF middle = snapped(*m_painter, toQt(rect)).adjusted(half, half, -half, -half);
    m_painter->strokePath(roundedRect(middle, cornerRadius - half), toPen({color, width}));
}

void Canvas::fillEllipse(const Rect& rect, Color color) {
    QPainterPath path;
    path.addEllipse(toQt(rect));
    m_painter->fillPath(path, toQt(color));
}

void Canvas::fillPath(const Path& path, Color color) {
    m_painter->fillPath(toPainterPath(path), toQt(color));
}

void Canvas::strokePath(const Path& path, const Stroke& stroke) {
    if (stroke.width > 0) {
        m_painter->strokePath(toPainterPath(path), toPen(stroke));
    }
}

void Canvas::drawImage(const Image& image, Point topLeft) {
    drawImage(image, Rect(topLeft, image.size()));
}

void Canvas::drawImage(const Image& image, const Rect& rect) {
    if (!image || rect.isEmpty()) {
        return;
    }
    const Image::Pixels& pixels = *image.m_pixels;
    if (pixels.isGlyph()) {
        const QRectF box = snapped(*m_painter, toQt(rect));
        const QTransform fit(box.width(), 0, 0, box.height(), box.x(), box.y());
        m_painter->fillPath(fit.map(pixels.glyph), toQt(image.m_tint.value_or(Theme::kText)));
        return;
    }
    const qreal enlargement = image.m_caps == Insets() ? std::max(1.0F, rect.width / pixels.size.width) : 1;
    const QImage& source = pixels.best(deviceScale(*m_painter) * enlargement);
    // Antialiased edges would show as seams between the turned tiles of a map.
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    drawSlices(*m_painter, image.m_tint ? filledWith(source, *image.m_tint) : source,
               source.width() / static_cast<qreal>(pixels.size.width), image.m_caps, rect);
    m_painter->setRenderHint(QPainter::Antialiasing);
}

void Canvas::drawPixels(const uint8_t* bgra, int width, int height, const Rect& rect) {
    m_painter->drawImage(snapped(*m_painter, toQt(rect)), QImage(bgra, width, height, QImage::Format_RGB32));
}

bool Canvas::writePixels(int width, int height, const Rect& rect,
                         const std::function<void(uint8_t* bgra, std::ptrdiff_t bytesPerLine)>& write) {
    QPaintDevice* device = m_painter->device();
    if (!device || device->devType() != QInternal::Image || m_painter->opacity() < 1 ||
        m_painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        m_painter->deviceTransform().type() > QTransform::TxTranslate) {
        return false;
    }
    auto& image = *static_cast<QImage*>(device);
    const bool holdsBGRAWords =
        image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
    const QRect target = m_painter->deviceTransform().mapRect(snapped(*m_painter, toQt(rect))).toRect();
    if (!holdsBGRAWords || !image.isDetached() || target.width() != width || target.height() != height ||
        !image.rect().contains(target)) {
        return false;
    }
    if (m_painter->hasClipping() &&
        !(QRegion(target) - m_painter->deviceTransform().map(m_painter->clipRegion())).isEmpty()) {
        return false;
    }
    write(image.bits() + static_cast<qsizetype>(target.top()) * image.bytesPerLine() +
              static_cast<qsizetype>(target.left()) * Bitmap::kBytesPerPixel,
          image.bytesPerLine());
    return true;
}

void Canvas::drawText(std::string_view text, Point topLeft, const Font& font, Color color) {
    drawText(text, Rect(topLeft, {kUnlimited, 0}), {font, color, TextAlignment::Left, LineBreak::Clip});
}

void Canvas::drawText(std::string_view text, const Rect& rect, const TextStyle& style) {
    TextBlock(text, style.font, rect.size(), style.lineBreak).draw(*this, rect, style.alignment, style.color);
}

} // namespace KTUI
