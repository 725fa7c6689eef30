#pragma once

#include "KTUI/Control.h"
#include "KTUI/ImageView.h"
#include "KTUI/Label.h"

#include <map>

namespace KTUI {

enum class HorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };

/// A control with an image and a title, side by side over a background. Each can be set for a state; a state without
/// its own takes that of its strongest flag (disabled, highlighted, selected), else the normal one, and the button is
/// then shaded while pressed and faded while disabled.
class Button : public Control {
public:
    explicit Button(const Rect& frame = {});

    std::string title(unsigned state = Normal) const;
    void setTitle(const std::string& title, unsigned state = Normal);
    std::string currentTitle() const { return title(state()); }
    /// Icons take this colour too.
    Color titleColor(unsigned state = Normal) const;
    void setTitleColor(Color color, unsigned state = Normal);
    void setTitleShadowColor(Color color, unsigned state = Normal);
    Image image(unsigned state = Normal) const;
    void setImage(const Image& image, unsigned state = Normal);
    Image backgroundImage(unsigned state = Normal) const;
    void setBackgroundImage(const Image& image, unsigned state = Normal);
    /// Replaces every background image that is set by Image::stretchable() of it.
    void stretchBackgroundImages(float leftCap, float topCap = 0);
    /// A flat background with the view's corner radius, for buttons without art.
    void setFillColor(Color color, unsigned state = Normal);
    /// The stop red, for the button that ends something, with a title that reads on it at rest and pressed alike.
    void setStopColors();
    /// A button with a title in the primary colour is what Return presses on a screen that has one such button.
    bool looksPrimary() const;
    /// Marks the answer that Return gives where the main button is not in the primary colour, as a green OK is.
    /// Return presses the one marked button in reach before any primary one.
    bool isDefault() const { return m_isDefault; }
    void setDefault(bool isDefault) { m_isDefault = isDefault; }
    /// Marks the answer that Escape gives, such as a card's Cancel: Escape presses the one marked button in reach.
    bool isCancel() const { return m_isCancel; }
    void setCancel(bool isCancel) { m_isCancel = isCancel; }
    /// Marks one of a set of choices, or a box to tick: Space makes it, and Return gives the answer of what holds it,
    /// so that the Return that follows a choice does not take it back.
    bool isChoice() const { return m_isChoice; }
    void setChoice(bool isChoice) { m_isChoice = isChoice; }
    void setFont(const Font& font);

    /// For the font, line count, shrinking and shadow offset; the button sets text and colours.
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    void setContentInsets(const Insets& insets);
    void setTitleInsets(const Insets& insets);
    void setImageInsets(const Insets& insets);
    /// The gap between image and title.
    void setSpacing(float spacing);
    /// Puts the image above the title.
    void setImageAboveTitle(bool above);
    HorizontalAlignment horizontalAlignment() const { return m_horizontalAlignment; }
    void setHorizontalAlignment(HorizontalAlignment alignment);
    void setVerticalAlignment(VerticalAlignment alignment);
    void setAdjustsImageWhenHighlighted(bool adjusts);
    void setAdjustsImageWhenDisabled(bool adjusts);

    /// Where image and title go, given the bounds less the content insets. Override to arrange them otherwise.
    virtual Rect imageRect(const Rect& content) const;
    virtual Rect titleRect(const Rect& content) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size limit) const override;
    void draw(Canvas& canvas, const Rect& bounds) override;
    std::string shownText() const override { return currentTitle(); }
    /// The one set, or for a button that shows only an image, words made of its name: "zoomInButton" is "Zoom in".
    std::string toolTip() const override;
    bool keyCommand(const KeyEvent& event) override;

protected:
    void stateDidChange() override;
    void subviewsDidChange() override;
    void boundsDidChange(const Rect& oldBounds) override;

private:
    template <typename Value>
    using ByState = std::map<unsigned, Value>;
    struct Arrangement {
        Rect image;
        Rect title;
    };

    Arrangement arrange(const Rect& content) const;
    bool needsAdjusting(ControlState flag) const;
    void contentDidChange();

    ByState<std::string> m_titles;
    ByState<Color> m_titleColors;
    ByState<Color> m_titleShadowColors;
    ByState<Color> m_fillColors;
    ByState<Image> m_images;
    ByState<Image> m_backgroundImages;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<Label> m_titleLabel;
    Insets m_contentInsets;
    Insets m_titleInsets;
    Insets m_imageInsets;
    float m_spacing = 0;
    HorizontalAlignment m_horizontalAlignment = HorizontalAlignment::Center;
    VerticalAlignment m_verticalAlignment = VerticalAlignment::Center;
    bool m_imageAboveTitle = false;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
    bool m_isDefault = false;
    bool m_isCancel = false;
    bool m_isChoice = false;
};

} // namespace KTUI
