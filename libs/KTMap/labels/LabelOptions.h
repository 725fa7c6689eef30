#pragma once

#include "KTMap/renderer/Scene.h"

namespace KTNav {

/// The art and measures, in pixels, that labels are put together from. A label that lacks a piece is not drawn.
struct LabelOptions {
    /// As the sign's height: that of its anchor piece.
    static constexpr int kAnchorHeight = -1;

    /// Where the middle of the text lies, from 0 at the top of the anchor piece to 1 at its bottom.
    float m_signCenter = 0.5f;
    int m_signBorder = 1;
    int m_signHeight = kAnchorHeight;
    /// The share of its own size that a label keeps clear on each side when it is placed.
    float m_overlap = 0.1f;
    TextureRef m_signLeft;
    TextureRef m_signRight;
    TextureRef m_signAnchor;
    TextureRef m_signFill;

    int m_exitBorder = 1;
    TextureRef m_exitLeft;
    TextureRef m_exitRight;
    /// Stretched with its padding, so its sides should be powers of two.
    TextureRef m_exitFill;

    /// The surface's pixels for each pixel of the art and of the measures above: the screen's own scale over the one
    /// the art was made for. Texts are drawn at it already.
    float m_scale = 1;
};

} // namespace KTNav
