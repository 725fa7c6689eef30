#pragma once

#include "KTUI/Color.h"
#include "KTUI/Geometry.h"
#include "KTUI/Theme.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace KTUI {

/// Pixels as the bytes red, green, blue and alpha, premultiplied, in rows from the top without padding.
struct Bitmap {
    static constexpr int kBytesPerPixel = 4;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    uint8_t alphaAt(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x + 1) * kBytesPerPixel - 1]; }
    /// The colour of a pixel, with the alpha divided out.
    Color colorAt(int x, int y) const;
};

/// An immutable picture, cheap to copy and usable on any thread. The default is no image: it has no size, draws
/// nothing and tests false.
class Image {
public:
    Image() = default;

    /// The bundle's images/NAME.png, cached, drawn from NAME@2x.png where that is sharper; ".png" may be left out.
    /// "icon:search" and "icon:search:32" give icon(). A missing image is reported as a fault.
    static Image named(const std::string& name);
    /// Whether named() would find the image.
    static bool exists(const std::string& name);
    /// A square glyph of the Material Icons font by its name there, such as "arrow_back"; sharp at any scale.
    static Image icon(const std::string& name, float size = Theme::kIconSize, Color color = Theme::kText);
    /// Decodes PNG, JPEG or GIF; no image when that fails. `scale` is in pixels a point.
    static Image fromData(std::span<const uint8_t> data, float scale = 1);
    static Image fromFile(const std::string& path, float scale = 1);
    static Image fromBitmap(const Bitmap& bitmap, float scale = 1);

    explicit operator bool() const { return m_pixels != nullptr; }
    /// The name given to named(), or "icon:NAME"; empty for other images.
    const std::string& name() const;
    bool isIcon() const;
    /// Whether this is an icon that was given no colour of its own.
    bool isPlainIcon() const;
    /// In points.
    Size size() const;
    /// The picture as it is drawn at its own size, with `scale` pixels a point.
    Bitmap bitmap(float scale = 1) const;
    bool savePng(const std::string& path) const;

    /// A copy that grows by repeating the one column after `leftCap` and the one row after `topCap`.
    /// A cap of 0 scales that axis evenly.
    Image stretchable(float leftCap, float topCap = 0) const;
    /// A copy that grows only inside `part`, given in fractions of its size.
    Image stretchedIn(const Rect& part) const;
    /// A copy with the same shape, all in one colour.
    Image tinted(Color color) const;
    /// A copy whose colours are multiplied by `color`; the shape stays.
    Image multiplied(Color color) const;
    /// An opaque copy in shades of grey, over black.
    Image grayscale() const;
    /// A copy that can let go of its pixels while it is not drawn. `remake`, which must give the same picture, makes
    /// them again on the thread that next wants them.
    Image remakeable(std::function<Image()> remake) const;
    /// Frees the pixels of a remakeable image until they are next wanted. Main thread, while nothing draws it.
    void letGoOfPixels() const;
    /// Makes again, several at once, the pixels that these images have let go of, so that drawing them does not make
    /// them one after the other. Returns when all are made.
    static void makePixels(const std::vector<Image>& images);

    /// True for copies of one image that stretch and are tinted alike.
    bool operator==(const Image&) const = default;

    struct Pixels;

private:
    friend class Canvas;
    explicit Image(std::shared_ptr<const Pixels> pixels) : m_pixels(std::move(pixels)) {}

    std::shared_ptr<const Pixels> m_pixels;
    /// The margins that keep their size when the image is stretched.
    Insets m_caps;
    std::optional<Color> m_tint;
};

} // namespace KTUI
