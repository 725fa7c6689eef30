#pragma once

#include "KTUI/Image.h"
#include "KTUI/Timer.h"
#include "KTUI/View.h"

#include <optional>

namespace KTUI {

enum class ContentMode {
    ScaleToFill = 0,
    AspectFit = 1,
    AspectFill = 2,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12
};

/// Shows an image, or a loop of images. It takes no touches. An icon always keeps its proportions.
class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    /// Takes the size of the image.
    explicit ImageView(const Image& image);

    const Image& image() const { return m_image; }
    void setImage(const Image& image);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    /// Draws every image in one colour.
    void setTint(std::optional<Color> tint);

    /// While animating, these are shown in turn in place of the image, all of them within the duration.
    const std::vector<Image>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<Image> images);
    void setAnimationDuration(double seconds);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    /// The image or the frame of the animation that is on the screen.
    const Image& shownImage() const;

    Size sizeThatFits(Size limit) const override;
    void draw(Canvas& canvas, const Rect& bounds) override;
    void didMoveToWindow() override;

protected:
    bool clipsOwnDrawing() const override { return m_contentMode != ContentMode::ScaleToFill || clipsToBounds(); }

private:
    void updateFrameTimer();

    Image m_image;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    std::optional<Color> m_tint;
    std::vector<Image> m_animationImages;
    double m_animationSeconds = 1;
    size_t m_frameIndex = 0;
    bool m_animating = false;
    Timer m_frameTimer;
};

} // namespace KTUI
