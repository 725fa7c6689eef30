#include "KTUI/Button.h"

#include "KTUI/Canvas.h"
#include "KTUI/internal/Alignment.h"
#include "KTUI/internal/Autoresizer.h"

#include <cctype>

namespace KTUI {

namespace {

/// "middleBar_zoomInButton" and "zoomInAction" are "Zoom in". A name with spaces, made of what the user reads, is
/// words already.
std::string wordsOfName(std::string name) {
    if (name.find(' ') != std::string::npos) {
        return name;
    }
    name = name.substr(name.rfind('_') + 1);
    for (const std::string_view suffix : {"Button", "Action"}) {
        if (name.ends_with(suffix) && name.size() > suffix.size()) {
            name.resize(name.size() - suffix.size());
        }
    }
    std::string words;
    for (const char letter : name) {
        const bool startsWord = std::isupper(static_cast<unsigned char>(letter)) && !words.empty();
        words += startsWord ? std::string{' ', static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))}
                            : std::string{letter};
    }
    if (!words.empty()) {
        words.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(words.front())));
    }
    return words;
}

constexpr float kDisabledAlpha = 0.4F;
constexpr float kPressedAlpha = 0.55F;
constexpr Color kPressedShade = Color::gray(0, 0.3F);

/// A dark fill is lightened, since darkening would sink it into the background.
Color pressed(Color fill) {
    constexpr float kDarkLevel = 0.4F;
    constexpr float kLightening = 0.15F;
    if (std::max({fill.red, fill.green, fill.blue}) < kDarkLevel) {
        return fill.mixed(Color::white().withAlpha(fill.alpha), kLightening);
    }
    return fill.mixed(kPressedShade.withAlpha(fill.alpha), kPressedShade.alpha);
}

template <typename Value>
Value valueFor(const std::map<unsigned, Value>& values, unsigned state, Value fallback = {}) {
    for (const unsigned candidate : {state, state & Disabled, state & Highlighted, state & Selected}) {
        if (candidate != Normal && values.contains(candidate)) {
            return values.at(candidate);
        }
    }
    return values.contains(Normal) ? values.at(Normal) : fallback;
}

/// An empty value takes the state back to its fallback.
template <typename Value>
void store(std::map<unsigned, Value>& values, unsigned state, const Value& value) {
    if (value == Value()) {
        values.erase(state);
    } else {
        values[state] = value;
    }
}

/// Shrinks a size that does not fit, keeping its proportions.
Size fittedInto(Size size, Size limit) {
    if (size.isEmpty() || limit.isEmpty()) {
        return {};
    }
    const float scale = std::min({1.0F, limit.width / size.width, limit.height / size.height});
    return {size.width * scale, size.height * scale};
}

} // namespace

Button::Button(const Rect& frame)
    : Control(frame), m_imageView(std::make_shared<ImageView>()), m_titleLabel(std::make_shared<Label>()) {
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    m_titleLabel->setFont(Theme::kButtonFont);
    m_titleLabel->setTextAlignment(TextAlignment::Center);
}

std::string Button::toolTip() const {
    if (std::string set = Control::toolTip(); !set.empty()) {
        return set;
    }
    const bool onlyImage = currentTitle().empty() && !(m_images.empty() && m_backgroundImages.empty());
    return onlyImage ? wordsOfName(name()) : std::string();
}

std::string Button::title(unsigned state) const {
    return valueFor(m_titles, state);
}

void Button::setTitle(const std::string& title, unsigned state) {
    store(m_titles, state, title);
    contentDidChange();
}

Color Button::titleColor(unsigned state) const {
    return valueFor(m_titleColors, state, Theme::kText);
}

void Button::setTitleColor(Color color, unsigned state) {
    m_titleColors[state] = color;
    contentDidChange();
}

void Button::setTitleShadowColor(Color color, unsigned state) {
    m_titleShadowColors[state] = color;
    contentDidChange();
}

Image Button::image(unsigned state) const {
    return valueFor(m_images, state);
}

void Button::setImage(const Image& image, unsigned state) {
    store(m_images, state, image);
    contentDidChange();
}

Image Button::backgroundImage(unsigned state) const {
    return valueFor(m_backgroundImages, state);
}

void Button::setBackgroundImage(const Image& image, unsigned state) {
    store(m_backgroundImages, state, image);
    contentDidChange();
}

void Button::stretchBackgroundImages(float leftCap, float topCap) {
    for (auto& [state, image] : m_backgroundImages) {
        image = image.stretchable(leftCap, topCap);
    }
    setNeedsDisplay();
}

bool Button::looksPrimary() const {
    const auto fill = m_fillColors.find(Normal);
    return fill != m_fillColors.end() && fill->second == Theme::kPrimary && !currentTitle().empty();
}

void Button::setFillColor(Color color, unsigned state) {
    m_fillColors[state] = color;
    contentDidChange();
}

void Button::setStopColors() {
    setFillColor(Theme::kStop);
    // White on this red falls short of the contrast that a glance needs, and dark text on it once a press darkens it.
    setTitleColor(Theme::kDarkText);
    setTitleColor(Theme::kText, Highlighted);
}

bool Button::keyCommand(const KeyEvent& event) {
    return !(m_isChoice && event.key == Key::Return) && Control::keyCommand(event);
}

void Button::setFont(const Font& font) {
    m_titleLabel->setFont(font);
}

void Button::setContentInsets(const Insets& insets) {
    m_contentInsets = insets;
    subviewsDidChange();
}

void Button::setTitleInsets(const Insets& insets) {
    m_titleInsets = insets;
    subviewsDidChange();
}

void Button::setImageInsets(const Insets& insets) {
    m_imageInsets = insets;
    subviewsDidChange();
}

void Button::setSpacing(float spacing) {
    m_spacing = spacing;
    subviewsDidChange();
}

void Button::setImageAboveTitle(bool above) {
    m_imageAboveTitle = above;
    subviewsDidChange();
}

void Button::setHorizontalAlignment(HorizontalAlignment alignment) {
    m_horizontalAlignment = alignment;
    setNeedsLayout();
}

void Button::setVerticalAlignment(VerticalAlignment alignment) {
    m_verticalAlignment = alignment;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
    m_adjustsWhenHighlighted = adjusts;
    contentDidChange();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts) {
    m_adjustsWhenDisabled = adjusts;
    contentDidChange();
}

bool Button::needsAdjusting(ControlState flag) const {
    const auto hasOwn = [&](const auto& values) { return values.contains(state()) || values.contains(flag); };
    const bool allowed = flag == Disabled ? m_adjustsWhenDisabled : m_adjustsWhenHighlighted;
    return allowed && (state() & flag) && !hasOwn(m_backgroundImages) && !hasOwn(m_fillColors) && !hasOwn(m_images);
}

void Button::stateDidChange() {
    contentDidChange();
}

void Button::contentDidChange() {
    const Image shown = image(state());
    const Color color = titleColor(state());
    const bool isBare = !backgroundImage(state()) && valueFor(m_fillColors, state()).isClear();
    const float alpha = needsAdjusting(Disabled)                ? kDisabledAlpha
                        : needsAdjusting(Highlighted) && isBare ? kPressedAlpha
                                                                : 1;
    Animation::without([&] {
        m_imageView->setImage(shown.isPlainIcon() ? shown.tinted(color) : shown);
        m_imageView->setAlpha(alpha);
        m_titleLabel->setText(currentTitle());
        m_titleLabel->setTextColor(color);
        m_titleLabel->setShadowColor(valueFor(m_titleShadowColors, state()));
        m_titleLabel->setAlpha(!isEnabled() && m_titleColors.contains(Disabled) ? 1 : alpha);
    });
    setNeedsDisplay();
}

void Button::subviewsDidChange() {
    setNeedsLayout();
    contentSizeDidChange();
}

void Button::boundsDidChange(const Rect&) {
    // At once, so that image and title take part in the animation that resizes the button.
    Button::layoutSubviews();
}

Button::Arrangement Button::arrange(const Rect& content) const {
    const Rect imageRoom = content.inset(m_imageInsets);
    const Rect titleRoom = content.inset(m_titleInsets);
    const Size image = fittedInto(m_imageView->image().size(), imageRoom.size());
    const float gap = image.isEmpty() || m_titleLabel->text().empty() ? 0 : m_spacing;
    const Point shares(shareBefore(m_horizontalAlignment), shareBefore(m_verticalAlignment));

    // Each is placed in what the other leaves of its own room, so that the pair is aligned as one.
    Insets besideImage;
    (m_imageAboveTitle ? besideImage.top : besideImage.left) = (m_imageAboveTitle ? image.height : image.width) + gap;
    const Rect titleSpace = titleRoom.inset(besideImage);
    const Size wanted = m_titleLabel->sizeThatFits(titleSpace.size());
    const Size title(std::clamp(titleSpace.width, 0.0F, wanted.width), wanted.height);
    Insets besideTitle;
    (m_imageAboveTitle ? besideTitle.bottom : besideTitle.right) =
        (m_imageAboveTitle ? title.height : title.width) + gap;
    return {aligned(image, imageRoom.inset(besideTitle), shares), aligned(title, titleSpace, shares)};
}

Rect Button::imageRect(const Rect& content) const {
    Rect rect = arrange(content).image;
    const Rect room = content.inset(m_imageInsets);
    if (m_horizontalAlignment == HorizontalAlignment::Fill && m_titleLabel->text().empty()) {
        rect = {room.x, rect.y, room.width, rect.height};
    }
    if (m_verticalAlignment == VerticalAlignment::Fill && m_titleLabel->text().empty()) {
        rect = {rect.x, room.y, rect.width, room.height};
    }
    return rect;
}

Rect Button::titleRect(const Rect& content) const {
    return arrange(content).title;
}

void Button::layoutSubviews() {
    const Rect content = bounds().inset(m_contentInsets);
    Autoresizer::setFrame(*m_imageView, imageRect(content));
    Autoresizer::setFrame(*m_titleLabel, titleRect(content));
}

Size Button::sizeThatFits(Size) const {
    const Size image = m_imageView->image().size();
    const Size title = m_titleLabel->sizeThatFits({kUnlimited, kUnlimited});
    const float gap = image.isEmpty() || title.isEmpty() ? 0 : m_spacing;
    const Size content = m_imageAboveTitle
                             ? Size(std::max(image.width, title.width), image.height + gap + title.height)
                             : Size(image.width + gap + title.width, std::max(image.height, title.height));
    const Size background = backgroundImage(state()).size();
    const float leastHeight = m_fillColors.empty() ? background.height : Theme::kTouchTarget;
    return {std::max(content.width + m_contentInsets.left + m_contentInsets.right + m_titleInsets.left +
                         m_titleInsets.right,
                     background.width),
            std::max(content.height + m_contentInsets.top + m_contentInsets.bottom, leastHeight)};
}

void Button::draw(Canvas& canvas, const Rect& bounds) {
    const Color fill = valueFor(m_fillColors, state());
    const Image background = backgroundImage(state());
    if (needsAdjusting(Disabled)) {
        canvas.multiplyAlpha(kDisabledAlpha);
    }
    if (!fill.isClear()) {
        canvas.fillRect(bounds, needsAdjusting(Highlighted) ? pressed(fill) : fill, cornerRadius());
    }
    canvas.drawImage(background, bounds);
    if (needsAdjusting(Highlighted)) {
        canvas.drawImage(background.tinted(kPressedShade), bounds);
    }
}

} // namespace KTUI
