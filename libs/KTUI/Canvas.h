#pragma once

#include "KTUI/Color.h"
#include "KTUI/Font.h"
#include "KTUI/Geometry.h"
#include "KTUI/Image.h"
#include "KTUI/Path.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class QPainter;

namespace KTUI {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class BlendMode { Normal, Copy, Multiply };

struct Stroke {
    Color color;
    float width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
};

struct TextStyle {
    Font font;
    Color color = Theme::kText;
    TextAlignment alignment = TextAlignment::Left;
    LineBreak lineBreak = LineBreak::WordWrap;
};

/// Draws shapes, images and text, antialiased, in points with y downwards. Views are handed one in draw(); one made
/// with a size draws into an image of its own, on any thread.
class Canvas {
public:
    /// A transparent picture with `scale` pixels a point.
    explicit Canvas(Size size, float scale = 1);
    /// Draws through a painter that outlives the canvas.
    explicit Canvas(QPainter& painter);
    ~Canvas();

    /// What a canvas made with a size holds now.
    Image image() const;
    Bitmap bitmap() const;

    /// Transform, clip, alpha and blend mode last until the restore() that matches the last save().
    void save();
    void restore();
    /// Applies `transform` to what is drawn from now on, before the transforms given earlier.
    void concat(const Transform& transform);
    void clip(const Rect& rect, float cornerRadius = 0);
    void multiplyAlpha(float alpha);
    void setBlendMode(BlendMode mode);
    /// What multiplyAlpha() has made of the alpha so far.
    float alpha() const;
    /// From the coordinates drawn in now to the canvas's pixels.
    Transform toPixels() const;

    void fillRect(const Rect& rect, Color color, float cornerRadius = 0);
    /// The line lies inside the rectangle.
    void strokeRect(const Rect& rect, Color color, float width = 1, float cornerRadius = 0);
    void fillEllipse(const Rect& rect, Color color);
    /// Fills by the non-zero winding rule.
    void fillPath(const Path& path, Color color);
    /// Where the line overlaps itself, a translucent colour is laid on once.
    void strokePath(const Path& path, const Stroke& stroke);

    void drawImage(const Image& image, Point topLeft);
    /// Scales the image to the rectangle, keeping the caps of a stretchable one.
    void drawImage(const Image& image, const Rect& rect);
    /// Scales opaque pixels of B, G, R, A bytes, top row first, to the rectangle, without making a copy of them.
    void drawPixels(const uint8_t* bgra, int width, int height, const Rect& rect);
    /// Where `rect` covers exactly `width` × `height` pixels of the canvas, with nothing scaled, clipped, faded or
    /// blended on the way, has `write` put opaque B, G, R, A bytes, top row first, straight into them, and returns
    /// true: it is given the first pixel and how many bytes lie from the start of one row to that of the next.
    /// Otherwise returns false and leaves the canvas as it was, to be drawn on instead.
    bool writePixels(int width, int height, const Rect& rect,
                     const std::function<void(uint8_t* bgra, std::ptrdiff_t bytesPerLine)>& write);
    /// Draws one line; `topLeft` is the corner of the box that Font::measure() gives.
    void drawText(std::string_view text, Point topLeft, const Font& font, Color color);
    /// Draws as many lines as fit the rectangle, and at least one, from its top.
    void drawText(std::string_view text, const Rect& rect, const TextStyle& style);

    /// For the toolkit's own drawing of rich and editable text.
    QPainter& painter() { return *m_painter; }

private:
    struct Surface;
    std::unique_ptr<Surface> m_surface;
    QPainter* m_painter;
};

} // namespace KTUI
