#pragma once

#include "KTUI/Image.h"

#include <QImage>
#include <QPainterPath>

#include <mutex>

namespace KTUI {

/// Pixels that are decoded when they are first drawn.
class LazyImage {
public:
    void setFile(QString path) { m_path = std::move(path); }
    void setImage(QImage image) { m_image = std::move(image); }
    bool hasFile() const { return !m_path.isEmpty(); }
    const QImage& get() const;

private:
    QString m_path;
    mutable QImage m_image;
    mutable std::once_flag m_decoded;
};

/// What the copies of an image share: pixels at one or two resolutions, or the outline of an icon.
struct Image::Pixels {
    std::string name;
    Size size;
    LazyImage normal;
    LazyImage sharp;
    /// In a unit square.
    QPainterPath glyph;

    static Image wrap(const QImage& image, float scale);
    bool isGlyph() const { return !glyph.isEmpty(); }
    const QImage& best(qreal scale) const;
    /// The highest number of pixels a point that the image has to offer.
    float finestScale() const;
};

Bitmap toBitmap(const QImage& image);

} // namespace KTUI
