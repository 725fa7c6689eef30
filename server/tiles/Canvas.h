#pragma once

#include "server/tiles/Label.h"
#include "server/tiles/Style.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPen;
class QPolygonF;
class QRectF;

namespace Services {

/// The picture of one view while it is painted. Several threads may each paint their own.
class Canvas {
public:
    enum class Ends { Round, Flat, Dashed };

    /// Call on the main thread before any other use of this class.
    static void prepareFonts();
    /// Each thread that uses fonts loads its own copy of them, so painting is left to a few. Waits for the result.
    static std::string onPainterThread(const std::function<std::string()>& paint);
    static void measure(Label& label);

    /// Transparent without a background.
    Canvas(const View& view, std::optional<Colour> background);
    ~Canvas();

    void fill(const std::vector<Line>& rings, Colour colour, std::optional<Colour> outline = std::nullopt);
    void stroke(LineView line, Colour colour, double pixels, Ends ends = Ends::Round);
    /// Parallel to the line: to its right, or for a negative distance to its left.
    void strokeBeside(LineView line, double distancePixels, Colour colour, double pixels);
    void draw(const Label& label, const Palette& palette);

    std::string png() const;

private:
    struct Surface;

    /// The picture's rectangle, with a margin.
    QRectF boundsWithin(double marginPixels) const;
    /// Draws only what lies near the picture.
    void drawClipped(const QPolygonF& line, QPen pen);

    View m_view;
    std::unique_ptr<Surface> m_surface;
};

} // namespace Services
