#pragma once

#include "KTUI/Image.h"
#include "app/screens/map/PinnedOverlay.h"

namespace KTUI {
class ImageView;
}

/// A picture pinned to the flat map: a flag, a pin, the position arrow.
class ImageOverlay : public PinnedOverlay {
public:
    /// The offset that puts the foot of a "marker_" flag on its point.
    static constexpr KTCore::Vector2f kFlagOffset{5, -20};

    explicit ImageOverlay(const KTUI::Image& image, KTCore::Vector2f offset = {}, void* handle = nullptr);

    const KTUI::Image& image() const;
    /// The view takes the picture's size. The same picture again costs nothing.
    void setImage(const KTUI::Image& image);

    /// Whatever its owner wants to know it by; not held.
    void* m_handle = nullptr;

private:
    KTUI::ImageView& imageView() const;
};
