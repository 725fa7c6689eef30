#include "KTUI/internal/LayoutSetters.h"

#include "KTUI/KTUI.h"
#include "KTUI/internal/LayoutValue.h"

#include <map>

namespace KTUI {

namespace {

using Value = const LayoutValue&;

/// The setters of attributes by name, each for one class of view.
class Setters {
public:
    template <typename Class>
    void add(const char* name, std::function<void(Class&, Value)> set) {
        m_setters.emplace(name, [set = std::move(set)](View& view, Value value) {
            auto* typed = dynamic_cast<Class*>(&view);
            if (typed) {
                set(*typed, value);
            }
            return typed != nullptr;
        });
    }

    /// Passes what `read` makes of the value to a setter.
    template <typename Class, typename Parameter, typename Read>
    void add(const char* name, void (Class::*set)(Parameter), Read read) {
        add<Class>(name, [set, read](Class& view, Value value) { (view.*set)(std::invoke(read, value)); });
    }

    /// The same for a setter that takes a control state too.
    template <typename Parameter, typename Read>
    void add(const char* name, void (Button::*set)(Parameter, unsigned), Read read) {
        add<Button>(name,
                    [set, read](Button& view, Value value) { (view.*set)(std::invoke(read, value), value.state()); });
    }

    bool has(const std::string& name) const { return m_setters.contains(name); }

    bool apply(View& view, const LayoutAttribute& attribute) const {
        const auto [first, end] = m_setters.equal_range(attribute.name);
        return std::any_of(first, end, [&](const auto& entry) { return entry.second(view, LayoutValue(attribute)); });
    }

private:
    std::multimap<std::string, std::function<bool(View&, Value)>> m_setters;
};

constexpr auto kText = &LayoutValue::text;
constexpr auto kNumber = &LayoutValue::number;
constexpr auto kInteger = &LayoutValue::integer;
constexpr auto kFlag = &LayoutValue::flag;
constexpr auto kColor = &LayoutValue::color;
constexpr auto kFont = &LayoutValue::font;
constexpr auto kImage = &LayoutValue::image;
constexpr auto kInsets = &LayoutValue::insets;

TextAlignment textAlignment(Value value) {
    using enum TextAlignment;
    return value.choice<TextAlignment>({{"left", Left}, {"center", Center}, {"right", Right}});
}

HorizontalAlignment horizontalAlignment(Value value) {
    using enum HorizontalAlignment;
    return value.choice<HorizontalAlignment>({{"center", Center}, {"left", Left}, {"right", Right}, {"fill", Fill}});
}

VerticalAlignment verticalAlignment(Value value) {
    using enum VerticalAlignment;
    return value.choice<VerticalAlignment>({{"center", Center}, {"top", Top}, {"bottom", Bottom}, {"fill", Fill}});
}

LineBreak lineBreak(Value value) {
    using enum LineBreak;
    return value.choice<LineBreak>({{"tail", TruncateTail},
                                    {"head", TruncateHead},
                                    {"middle", TruncateMiddle},
                                    {"clip", Clip},
                                    {"word", WordWrap},
                                    {"character", CharacterWrap}});
}

ContentMode contentMode(Value value) {
    using enum ContentMode;
    return value.choice<ContentMode>({{"stretch", ScaleToFill},
                                      {"fit", AspectFit},
                                      {"fill", AspectFill},
                                      {"center", Center},
                                      {"top", Top},
                                      {"bottom", Bottom},
                                      {"left", Left},
                                      {"right", Right},
                                      {"topLeft", TopLeft},
                                      {"topRight", TopRight},
                                      {"bottomLeft", BottomLeft},
                                      {"bottomRight", BottomRight}});
}

KeyboardType keyboardType(Value value) {
    using enum KeyboardType;
    return value.choice<KeyboardType>(
        {{"default", Default}, {"numbers", Numbers}, {"phone", Phone}, {"email", Email}, {"url", Url}});
}

ReturnKey returnKey(Value value) {
    using enum ReturnKey;
    return value.choice<ReturnKey>(
        {{"default", Default}, {"go", Go}, {"next", Next}, {"search", Search}, {"send", Send}, {"done", Done}});
}

Axis axis(Value value) {
    return value.choice<Axis>({{"vertical", Axis::Vertical}, {"horizontal", Axis::Horizontal}});
}

unsigned autoresizingMask(Value value) {
    constexpr size_t kParts = 6;
    unsigned mask = FlexibleNone;
    for (const LayoutValue& word : value.words(1, kParts)) {
        mask |= word.choice<unsigned>({{"none", FlexibleNone},
                                       {"width", FlexibleWidth},
                                       {"height", FlexibleHeight},
                                       {"left", FlexibleLeftMargin},
                                       {"right", FlexibleRightMargin},
                                       {"top", FlexibleTopMargin},
                                       {"bottom", FlexibleBottomMargin}});
    }
    return mask;
}

void setLength(Span& span, Value value) {
    span.fitsContent = value.raw() == "fit";
    span.length = span.fitsContent ? std::nullopt : value.length();
}

Setters placementSetters() {
    Setters setters;
    const auto edge = [&](const char* name, Span LayoutRules::*span, std::optional<Length> Span::*part) {
        setters.add<View>(name, [=](View& view, Value value) { view.layoutRules().*span.*part = value.length(); });
    };
    edge("left", &LayoutRules::horizontal, &Span::start);
    edge("right", &LayoutRules::horizontal, &Span::end);
    edge("centerX", &LayoutRules::horizontal, &Span::center);
    edge("top", &LayoutRules::vertical, &Span::start);
    edge("bottom", &LayoutRules::vertical, &Span::end);
    edge("centerY", &LayoutRules::vertical, &Span::center);
    setters.add<View>("width", [](View& view, Value value) { setLength(view.layoutRules().horizontal, value); });
    setters.add<View>("height", [](View& view, Value value) { setLength(view.layoutRules().vertical, value); });
    setters.add<View>("size", [](View& view, Value value) {
        const std::vector<LayoutValue> parts = value.words(1, 2);
        setLength(view.layoutRules().horizontal, parts.front());
        setLength(view.layoutRules().vertical, parts.back());
    });
    setters.add<View>("frame", [](View& view, Value value) {
        constexpr size_t kParts = 4;
        const std::vector<LayoutValue> parts = value.words(kParts, kParts);
        view.layoutRules().horizontal = {parts[0].length(), {}, {}, parts[2].length()};
        view.layoutRules().vertical = {parts[1].length(), {}, {}, parts[3].length()};
    });
    setters.add<View>("inset", [](View& view, Value value) {
        const Insets insets = value.insets();
        LayoutRules& rules = view.layoutRules();
        rules.horizontal.start = Length{insets.left};
        rules.horizontal.end = Length{insets.right};
        rules.vertical.start = Length{insets.top};
        rules.vertical.end = Length{insets.bottom};
    });
    setters.add<View>("grow", [](View& view, Value value) { view.layoutRules().grow = value.number(); });
    return setters;
}

void addViewSetters(Setters& setters) {
    setters.add("name", &View::setName, &LayoutValue::raw);
    setters.add("tag", &View::setTag, kInteger);
    setters.add("autoresize", &View::setAutoresizingMask, autoresizingMask);
    setters.add("background", &View::setBackgroundColor, kColor);
    setters.add("alpha", &View::setAlpha, kNumber);
    setters.add("hidden", &View::setHidden, kFlag);
    setters.add("clips", &View::setClipsToBounds, kFlag);
    setters.add("cornerRadius", &View::setCornerRadius, kNumber);
    setters.add("interactive", &View::setUserInteractionEnabled, kFlag);
    setters.add("passThrough", &View::setPassesTouchesThrough, kFlag);
    setters.add("multiTouch", &View::setMultipleTouchEnabled, kFlag);
    setters.add<View>("border", [](View& view, Value value) {
        const std::vector<LayoutValue> parts = value.words(1, 2);
        view.setBorder(parts.front().color(), parts.size() > 1 ? parts.back().number() : 1);
    });
    setters.add("axis", &StackView::setAxis, axis);
    setters.add("spacing", &StackView::setSpacing, kNumber);
    setters.add("padding", &StackView::setPadding, kInsets);
}

void addDisplaySetters(Setters& setters) {
    setters.add("text", &Label::setText, kText);
    setters.add("font", &Label::setFont, kFont);
    setters.add("color", &Label::setTextColor, kColor);
    setters.add("align", &Label::setTextAlignment, textAlignment);
    setters.add("valign", &Label::setVerticalAlignment, verticalAlignment);
    setters.add("lines", &Label::setNumberOfLines, kInteger);
    setters.add("lineBreak", &Label::setLineBreak, lineBreak);
    setters.add("minFontSize", &Label::setMinimumFontSize, kNumber);
    setters.add<Label>("shadow", [](Label& label, Value value) {
        label.setShadowColor(value.color());
        label.setShadowOffset({0, 1});
    });
    setters.add("image", &ImageView::setImage, kImage);
    setters.add("mode", &ImageView::setContentMode, contentMode);
    setters.add("tint", &ImageView::setTint, kColor);
    setters.add("progress", &ProgressBar::setProgress, kNumber);
    setters.add("color", &ProgressBar::setColor, kColor);
    setters.add("animating", &Spinner::setAnimating, kFlag);
    setters.add("hidesWhenStopped", &Spinner::setHidesWhenStopped, kFlag);
    setters.add("color", &Spinner::setColor, kColor);
}

void addControlSetters(Setters& setters) {
    setters.add("enabled", &Control::setEnabled, kFlag);
    setters.add("selected", &Control::setSelected, kFlag);
    setters.add("tooltip", &Control::setToolTip, kText);
    setters.add("tabStop", &Control::setTabStop, kFlag);
    setters.add("text", &Button::setTitle, kText);
    setters.add("color", &Button::setTitleColor, kColor);
    setters.add("shadow", &Button::setTitleShadowColor, kColor);
    setters.add("fill", &Button::setFillColor, kColor);
    setters.add("default", &Button::setDefault, kFlag);
    setters.add("cancel", &Button::setCancel, kFlag);
    setters.add("choice", &Button::setChoice, kFlag);
    setters.add("image", &Button::setImage, kImage);
    setters.add("backgroundImage", &Button::setBackgroundImage, kImage);
    setters.add("font", &Button::setFont, kFont);
    setters.add("padding", &Button::setContentInsets, kInsets);
    setters.add("titleInsets", &Button::setTitleInsets, kInsets);
    setters.add("imageInsets", &Button::setImageInsets, kInsets);
    setters.add("spacing", &Button::setSpacing, kNumber);
    setters.add("imageAbove", &Button::setImageAboveTitle, kFlag);
    setters.add("align", &Button::setHorizontalAlignment, horizontalAlignment);
    setters.add("valign", &Button::setVerticalAlignment, verticalAlignment);
    setters.add<Button>("lines",
                        [](Button& button, Value value) { button.titleLabel()->setNumberOfLines(value.integer()); });
    setters.add<Button>("minFontSize",
                        [](Button& button, Value value) { button.titleLabel()->setMinimumFontSize(value.number()); });
    setters.add("min", &Slider::setMinimumValue, kNumber);
    setters.add("max", &Slider::setMaximumValue, kNumber);
    setters.add("value", &Slider::setValue, kNumber);
    setters.add("pages", &PageControl::setNumberOfPages, kInteger);
    setters.add("hidesForSinglePage", &PageControl::setHidesForSinglePage, kFlag);
}

void addScrollingSetters(Setters& setters) {
    setters.add("paging", &ScrollView::setPagingEnabled, kFlag);
    setters.add("bounces", &ScrollView::setBounces, kFlag);
    setters.add("scrolls", &ScrollView::setScrollEnabled, kFlag);
    setters.add("indicators", &ScrollView::setShowsScrollIndicators, kFlag);
    setters.add("rowHeight", &TableView::setRowHeight, kNumber);
    setters.add("separator", &TableView::setSeparatorColor, kColor);
    setters.add("tabStop", &TableView::setTabStop, kFlag);
}

void addTextInputSetters(Setters& setters) {
    setters.add("text", &TextInput::setText, kText);
    setters.add("placeholder", &TextInput::setPlaceholder, kText);
    setters.add("font", &TextInput::setFont, kFont);
    setters.add("color", &TextInput::setTextColor, kColor);
    setters.add("placeholderColor", &TextInput::setPlaceholderColor, kColor);
    setters.add("align", &TextInput::setTextAlignment, textAlignment);
    setters.add("padding", &TextInput::setPadding, kInsets);
    setters.add("backgroundImage", &TextInput::setBackgroundImage, kImage);
    setters.add("enabled", &TextInput::setEnabled, kFlag);
    setters.add("secure", &TextInput::setSecure, kFlag);
    setters.add("keyboard", &TextInput::setKeyboardType, keyboardType);
    setters.add("returnKey", &TextInput::setReturnKey, returnKey);
}

const Setters& allSetters() {
    static const Setters setters = [] {
        Setters all = placementSetters();
        addViewSetters(all);
        addDisplaySetters(all);
        addControlSetters(all);
        addScrollingSetters(all);
        addTextInputSetters(all);
        return all;
    }();
    return setters;
}

} // namespace

void applyAttribute(View& view, const LayoutAttribute& attribute) {
    if (!allSetters().apply(view, attribute) && !view.setLayoutAttribute(attribute.name, attribute.value)) {
        reportFault(attribute.place + ": this view has no attribute \"" + attribute.name + '"');
    }
}

bool isPlacement(const std::string& name) {
    static const Setters placement = placementSetters();
    return placement.has(name);
}

} // namespace KTUI
