#pragma once

#include "KTUI/Image.h"

#include <QImage>
#include <QPainterPath>

#include <functional>
#include <mutex>

namespace KTUI {

/// Pixels that are decoded when they are first drawn.
class LazyImage {
public:
    void setFile(QString path) { m_path = std::move(path); }
    void setImage(QImage image) { m_image = std::move(image); }
    /// Makes the pixels again whenever they are wanted after letGo().
    void setRemaker(std::function<QImage()> remake) { m_remake = std::move(remake); }
    bool hasFile() const { return !m_path.isEmpty(); }
    const QImage& get() const;
    /// Whether get() would first have to decode or make the pixels.
    bool isWaiting() const;
    /// Frees the pixels, if they can be had again.
    void letGo() const;

private:
    QString m_path;
    std::function<QImage()> m_remake;
    mutable QImage m_image;
    mutable bool m_decoded = false;
    mutable std::mutex m_mutex;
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

/// Reads which image format plugins the machine has, as the first image read would, without loading them.
void listImageFormatPlugins();

/// Once, before the first icon: has the icon font drawn from its plain TrueType file. The machine's list of fonts may
/// name its WOFF2 file for it instead, which every thread that draws an icon then unpacks again (some 5 ms each); the
/// glyphs are the same. Any thread; a second caller waits for the first.
void preferPlainIconFont();

} // namespace KTUI
