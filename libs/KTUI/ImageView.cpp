#include "KTUI/ImageView.h"

#include "KTUI/Canvas.h"
#include "KTUI/internal/Alignment.h"

namespace KTUI {

namespace {

Point sharesBefore(ContentMode mode) {
    using enum ContentMode;
    const auto share = [mode](std::initializer_list<ContentMode> atStart, std::initializer_list<ContentMode> atEnd) {
        const auto has = [mode](auto modes) { return std::find(modes.begin(), modes.end(), mode) != modes.end(); };
        return has(atStart) ? 0 : has(atEnd) ? 1 : 0.5;
    };
    return {share({Left, TopLeft, BottomLeft}, {Right, TopRight, BottomRight}),
            share({Top, TopLeft, TopRight}, {Bottom, BottomLeft, BottomRight})};
}

Rect placeImage(Size size, const Rect& bounds, ContentMode mode) {
    if (mode == ContentMode::ScaleToFill || size.isEmpty()) {
        return bounds;
    }
    const auto [fit, fill] = std::minmax({bounds.width / size.width, bounds.height / size.height});
    const float scale = mode == ContentMode::AspectFit ? fit : mode == ContentMode::AspectFill ? fill : 1;
    return aligned({size.width * scale, size.height * scale}, bounds, sharesBefore(mode));
}

} // namespace

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image& image) : ImageView(Rect({}, image.size())) {
    m_image = image;
}

void ImageView::setImage(const Image& image) {
    if (m_image == image) {
        return;
    }
    const Size oldSize = std::exchange(m_image, image).size();
    setNeedsDisplay();
    if (oldSize != m_image.size()) {
        contentSizeDidChange();
    }
}

void ImageView::setContentMode(ContentMode mode) {
    m_contentMode = mode;
    setNeedsDisplay();
}

void ImageView::setTint(std::optional<Color> tint) {
    if (std::exchange(m_tint, tint) != tint) {
        setNeedsDisplay();
    }
}

void ImageView::setAnimationImages(std::vector<Image> images) {
    m_animationImages = std::move(images);
    updateFrameTimer();
}

void ImageView::setAnimationDuration(double seconds) {
    m_animationSeconds = seconds;
    updateFrameTimer();
}

void ImageView::startAnimating() {
    if (!std::exchange(m_animating, true)) {
        updateFrameTimer();
    }
}

void ImageView::stopAnimating() {
    if (std::exchange(m_animating, false)) {
        updateFrameTimer();
    }
}

void ImageView::didMoveToWindow() {
    updateFrameTimer();
}

void ImageView::updateFrameTimer() {
    m_frameTimer.stop();
    m_frameIndex = 0;
    setNeedsDisplay();
    if (m_animating && m_animationImages.size() > 1 && window()) {
        m_frameTimer.repeat(m_animationSeconds / static_cast<double>(m_animationImages.size()), [this] {
            m_frameIndex = (m_frameIndex + 1) % m_animationImages.size();
            setNeedsDisplay();
        });
    }
}

const Image& ImageView::shownImage() const {
    return m_animating && !m_animationImages.empty() ? m_animationImages[m_frameIndex] : m_image;
}

Size ImageView::sizeThatFits(Size) const {
    return shownImage().size();
}

void ImageView::draw(Canvas& canvas, const Rect& bounds) {
    const Image& image = shownImage();
    const bool keepsShape = image.isIcon() && m_contentMode == ContentMode::ScaleToFill;
    canvas.drawImage(m_tint ? image.tinted(*m_tint) : image,
                     placeImage(image.size(), bounds, keepsShape ? ContentMode::AspectFit : m_contentMode));
}

} // namespace KTUI
