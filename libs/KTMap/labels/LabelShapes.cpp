#include "KTMap/labels/LabelShapes.h"

#include <algorithm>
#include <cmath>

namespace KTNav::LabelShapes {
namespace {

using KTCore::Bounds2f;
using KTCore::Vector2f;
using KTRender3D::Texture;

constexpr int kShieldSprites = 2;
constexpr int kExitPlateSprites = 4;
constexpr int kNameSignSprites = 6;

/// A length of the art at the surface's scale, in whole pixels: sprites stand at whole pixels, so pieces of other
/// lengths would leave a gap between them.
float shownLength(float length, const LabelOptions& options) {
    return std::round(length * options.m_scale);
}

/// Art is drawn at the surface's scale; texts come drawn at it.
Vector2f shownSize(const Texture& texture, const LabelOptions& options) {
    const Vector2f size = sizeOf(texture);
    return {shownLength(size.x, options), shownLength(size.y, options)};
}

float widthOf(const Texture* texture) {
    return texture ? sizeOf(*texture).x : 0;
}

float widthOf(const Texture* texture, const LabelOptions& options) {
    return texture ? shownSize(*texture, options).x : 0;
}

Bounds2f centredOn(const Vector2f& centre, const Vector2f& size) {
    return {centre - size / 2, centre + size / 2};
}

Bounds2f centredOn(const Vector2f& centre, const Texture& texture) {
    return centredOn(centre, sizeOf(texture));
}

/// Lies to the side of its anchor that faces away from the reference point.
Bounds2f exitPlateRect(const Label& label, const Vector2f& anchor, const LabelOptions& options,
                       const Bounds2f& viewBounds) {
    const float capsWidth = widthOf(options.m_exitLeft, options) + widthOf(options.m_exitRight, options);
    const float width = std::max(widthOf(label.pictures.text), capsWidth) +
                        2 * shownLength(static_cast<float>(options.m_exitBorder), options);
    const Vector2f size(width, shownSize(*options.m_exitFill, options).y);
    const Vector2f normal = (label.refViewPoint - viewBounds.max).perpendicular();
    const bool extendsLeft = normal * (anchor - label.refViewPoint) >= 0;
    const Vector2f corner(extendsLeft ? anchor.x - width : anchor.x, anchor.y - size.y / 2);
    return {corner, corner + size};
}

/// The middles between which a sign of that half width, with the room that it keeps clear of others, lies wholly
/// within the viewport and still over its anchor, which may stand at most `reach` from the sign's middle. Empty (the
/// first above the second) where there is no such place.
std::pair<float, float> middlesInView(float anchorX, float halfWidth, float reach, float margin,
                                      const Bounds2f& viewBounds) {
    // Keeps rounding from putting the room's edge a hair beyond the viewport's.
    constexpr float kEdgeSlack = 0.5f;
    const float halfRoom = halfWidth * (1 + 2 * margin) + kEdgeSlack;
    return {std::max(viewBounds.min.x + halfRoom, anchorX - reach),
            std::min(viewBounds.max.x - halfRoom, anchorX + reach)};
}

/// The span of x that the line's piece covers between the rows `top` and `bottom`, if it reaches them.
std::optional<std::pair<float, float>> spanWithinRows(const LinePiece& piece, float top, float bottom) {
    const float low = top - piece.halfWidth;
    const float high = bottom + piece.halfWidth;
    const Vector2f step = piece.end - piece.start;
    float first = 0;
    float last = 1;
    if (step.y == 0) {
        if (piece.start.y < low || piece.start.y > high) {
            return std::nullopt;
        }
    } else {
        const float atLow = (low - piece.start.y) / step.y;
        const float atHigh = (high - piece.start.y) / step.y;
        first = std::max(first, std::min(atLow, atHigh));
        last = std::min(last, std::max(atLow, atHigh));
        if (first > last) {
            return std::nullopt;
        }
    }
    // The list form of std::minmax gives values: the pair form would refer to these temporaries once they are gone.
    const auto [left, right] = std::minmax({piece.start.x + step.x * first, piece.start.x + step.x * last});
    return std::pair(left - piece.halfWidth, right + piece.halfWidth);
}

/// The middle nearest `middle`, between `lowest` and `highest`, at which a sign of that half width between those rows
/// stays off the line: `middle` where it already does, or where no middle does.
float keepOffLine(float middle, float lowest, float highest, float halfWidth, float top, float bottom,
                  const ScreenLine& line) {
    // For each piece that reaches the sign's rows, the open span of middles at which the sign would cover it.
    std::vector<std::pair<float, float>> covering;
    for (const LinePiece& piece : line) {
        if (const auto span = spanWithinRows(piece, top, bottom)) {
            covering.emplace_back(span->first - halfWidth, span->second + halfWidth);
        }
    }
    const auto isClear = [&covering](float place) {
        return std::none_of(covering.begin(), covering.end(),
                            [place](const auto& span) { return place > span.first && place < span.second; });
    };
    if (covering.empty() || isClear(middle) || lowest > highest) {
        return middle;
    }
    std::optional<float> best;
    const auto consider = [&](float place) {
        if (place >= lowest && place <= highest && isClear(place) &&
            (!best || std::abs(place - middle) < std::abs(*best - middle))) {
            best = place;
        }
    };
    consider(lowest);
    consider(highest);
    for (const auto& [first, last] : covering) {
        consider(first);
        consider(last);
    }
    return best.value_or(middle);
}

/// Stands on its anchor, and slides so as to keep off both the reference point and the viewport's edge. A sign wider
/// than its side of the reference point, as long names are on a narrow phone, slides on as far as the viewport's edge
/// asks, over the reference line, rather than being cut and never shown. Where it would then cover the route's line,
/// it slides on along its anchor to the nearest place off it, if it has one.
Bounds2f nameSignRect(const Label& label, const Vector2f& anchor, const LabelOptions& options,
                      const Bounds2f& viewBounds, const ScreenLine& routeLine) {
    const float reference = label.refViewPoint.x;
    const float rangeStart = anchor.x < reference ? 0 : reference;
    const float rangeEnd = anchor.x < reference ? reference : viewBounds.max.x;
    const float halfRange = (rangeEnd - rangeStart) / 2;
    const float lean = halfRange == 0 ? 0 : (anchor.x - rangeStart - halfRange) / halfRange;

    const float border = shownLength(static_cast<float>(options.m_signBorder), options);
    const float halfText = widthOf(label.pictures.text) / 2;
    const float halfWidth = halfText + border;
    // At either end of its range the anchor stands three borders inside the sign's end, and never further out.
    const float reach = halfText - 2 * border;
    const auto [lowest, highest] = middlesInView(anchor.x, halfWidth, reach, clearMargin(label, options), viewBounds);
    // Unmoved where there is no place in view, and the sign is then left out.
    const float leaning = anchor.x - lean * reach;
    const float inView = lowest <= highest ? std::clamp(leaning, lowest, highest) : leaning;
    const float height = options.m_signHeight == LabelOptions::kAnchorHeight
                             ? shownSize(*options.m_signAnchor, options).y
                             : shownLength(static_cast<float>(options.m_signHeight), options);
    const float top = anchor.y - height;
    const float middle = keepOffLine(inView, lowest, highest, halfWidth, top, anchor.y, routeLine);
    return {{middle - halfWidth, top}, {middle + halfWidth, anchor.y}};
}

Bounds2f pictureBox(const Texture& texture) {
    return {{}, {KTX_XTOF(texture.getSizeRatio().x), KTX_XTOF(texture.getSizeRatio().y)}};
}

void drawPicture(LabelSurface& surface, Texture* texture, const Vector2f& corner, const Vector2f& size) {
    surface.drawSprite(texture, corner, size, pictureBox(*texture));
}

void drawPiece(LabelSurface& surface, Texture* texture, const Vector2f& corner, const LabelOptions& options) {
    drawPicture(surface, texture, corner, shownSize(*texture, options));
}

void drawText(LabelSurface& surface, Texture* text, const Vector2f& centre) {
    drawPicture(surface, text, centredOn(centre, *text).min, sizeOf(*text));
}

void drawFill(LabelSurface& surface, Texture* texture, const Vector2f& corner, float right, const Bounds2f& box,
              const LabelOptions& options) {
    if (right > corner.x) {
        surface.drawSprite(texture, corner, {right - corner.x, shownSize(*texture, options).y}, box);
    }
}

void drawShield(const Label& label, const LabelOptions& options, LabelSurface& surface) {
    const Vector2f size = shownSize(*label.pictures.shield, options);
    drawPicture(surface, label.pictures.shield, centredOn(label.viewPoint, size).min, size);
    drawText(surface, label.pictures.text, label.viewPoint);
}

void drawExitPlate(const Label& label, const LabelOptions& options, LabelSurface& surface) {
    if (!options.m_exitLeft || !options.m_exitRight || !options.m_exitFill) {
        return;
    }
    const Bounds2f& rect = label.signRect;
    const Vector2f rightCap(rect.max.x - widthOf(options.m_exitRight, options), rect.min.y);
    drawFill(surface, options.m_exitFill, {rect.min.x + widthOf(options.m_exitLeft, options), rect.min.y}, rightCap.x,
             kWholeTexture, options);
    drawPiece(surface, options.m_exitLeft, rect.min, options);
    drawPiece(surface, options.m_exitRight, rightCap, options);
    drawText(surface, label.pictures.text, rect.center());
}

void drawNameSign(const Label& label, const LabelOptions& options, LabelSurface& surface) {
    if (!options.m_signLeft || !options.m_signRight || !options.m_signAnchor || !options.m_signFill) {
        return;
    }
    const float left = std::floor(label.signRect.min.x);
    const float right = std::floor(label.signRect.max.x);
    const float bottom = std::floor(label.signRect.max.y);
    const Vector2f anchorSize = shownSize(*options.m_signAnchor, options);
    const float top = bottom - anchorSize.y;
    const float anchorLeft = std::floor(label.viewPoint.x) - std::floor(anchorSize.x / 2);
    const float rightCap = right - widthOf(options.m_signRight, options);

    const Bounds2f fillBox = pictureBox(*options.m_signFill);
    drawFill(surface, options.m_signFill, {left + widthOf(options.m_signLeft, options), top}, anchorLeft, fillBox,
             options);
    drawFill(surface, options.m_signFill, {anchorLeft + anchorSize.x, top}, rightCap, fillBox, options);
    drawPiece(surface, options.m_signLeft, {left, top}, options);
    drawPiece(surface, options.m_signRight, {rightCap, top}, options);
    drawPiece(surface, options.m_signAnchor, {anchorLeft, top}, options);
    drawText(surface, label.pictures.text, {(left + right) / 2, std::lerp(top, bottom, options.m_signCenter)});
}

struct Painter {
    int spriteCount;
    void (*draw)(const Label&, const LabelOptions&, LabelSurface&);
};

/// By Label::Kind.
constexpr Painter kPainters[] = {
    {kShieldSprites, drawShield}, {kExitPlateSprites, drawExitPlate}, {kNameSignSprites, drawNameSign}};

} // namespace

std::optional<Rects> calcLabelRect(const Label& label, const Vector2f& anchor, const LabelOptions& options,
                                   const Bounds2f& viewBounds, const ScreenLine& routeLine) {
    if (label.isShield()) {
        return Rects{centredOn(anchor, shownSize(*label.pictures.shield, options)),
                     centredOn(anchor, *label.pictures.text)};
    }
    const bool isExitPlate = label.kind() == Label::Kind::ExitPlate;
    if (!(isExitPlate ? options.m_exitFill : options.m_signAnchor)) {
        return std::nullopt;
    }
    const Bounds2f rect = isExitPlate ? exitPlateRect(label, anchor, options, viewBounds)
                                      : nameSignRect(label, anchor, options, viewBounds, routeLine);
    return Rects{rect, rect};
}

bool draw(const Label& label, const LabelOptions& options, LabelSurface& surface) {
    const Painter& painter = kPainters[static_cast<int>(label.kind())];
    if (!surface.hasRoomForQuads(painter.spriteCount)) {
        return false;
    }
    painter.draw(label, options, surface);
    return true;
}

} // namespace KTNav::LabelShapes
