#include "KTUI/internal/LayoutValue.h"

#include "KTUI/Resources.h"
#include "KTUI/internal/QtBridge.h"

#include <QStringList>

namespace KTUI {

void LayoutValue::reject() const {
    reportFault(m_attribute.place + ": bad value \"" + m_attribute.value + "\" for \"" + m_attribute.name + '"');
}

std::vector<LayoutValue> LayoutValue::words(size_t least, size_t most) const {
    std::vector<LayoutValue> parts;
    for (const QString& word : toQt(m_text).split(' ', Qt::SkipEmptyParts)) {
        parts.push_back({m_attribute, word.toStdString()});
    }
    if (parts.size() < least || parts.size() > most) {
        reject();
    }
    while (parts.size() < least) {
        parts.push_back({m_attribute, "0"});
    }
    return parts;
}

std::string LayoutValue::text() const {
    if (!m_text.starts_with('@')) {
        return toQt(m_text).replace("\\n", "\n").toStdString();
    }
    const FaultPlace place(m_attribute.place);
    return m_text.starts_with("@@") ? m_text.substr(1) : localized(m_text.substr(1));
}

float LayoutValue::number() const {
    bool isNumber = false;
    const float value = toQt(m_text).toFloat(&isNumber);
    if (!isNumber) {
        reject();
    }
    return value;
}

Color LayoutValue::color() const {
    constexpr int kHexadecimal = 16;
    const QString digits = toQt(m_text).mid(1);
    bool isNumber = false;
    const uint32_t word = digits.toUInt(&isNumber, kHexadecimal);
    if (m_text.starts_with('#') && isNumber && digits.size() == QLatin1String("RRGGBB").size()) {
        return Color::rgb(word);
    }
    if (m_text.starts_with('#') && isNumber && digits.size() == QLatin1String("RRGGBBAA").size()) {
        return Color::rgba(word);
    }
    return choice<Color>({{"clear", Color::clear()},
                          {"white", Color::white()},
                          {"black", Color::black()},
                          {"background", Theme::kBackground},
                          {"surface", Theme::kSurface},
                          {"control", Theme::kControl},
                          {"separator", Theme::kSeparator},
                          {"text", Theme::kText},
                          {"secondaryText", Theme::kSecondaryText},
                          {"disabledText", Theme::kDisabledText},
                          {"darkText", Theme::kDarkText},
                          {"accent", Theme::kAccent},
                          {"primary", Theme::kPrimary},
                          {"link", Theme::kLink},
                          {"start", Theme::kStart},
                          {"stop", Theme::kStop},
                          {"warning", Theme::kWarning},
                          {"shade", Theme::kShade},
                          {"overlay", Theme::kOverlay}});
}

Font LayoutValue::font() const {
    constexpr size_t kMostWords = 3;
    if (m_text.find_first_of("0123456789") == std::string::npos) {
        return choice<Font>({{"body", Theme::kBodyFont},
                             {"title", Theme::kTitleFont},
                             {"button", Theme::kButtonFont},
                             {"caption", Theme::kCaptionFont}});
    }
    Font font;
    for (const LayoutValue& word : words(1, kMostWords)) {
        if (word.m_text == "italic") {
            font.italic = true;
        } else if (std::isdigit(static_cast<unsigned char>(word.m_text.front()))) {
            font.size = word.number();
        } else {
            font.weight = word.choice<Font::Weight>(
                {{"regular", Font::Weight::Regular}, {"medium", Font::Weight::Medium}, {"bold", Font::Weight::Bold}});
        }
    }
    return font;
}

Image LayoutValue::image() const {
    constexpr size_t kMostWords = 3;
    if (m_text == "none") {
        return {};
    }
    const FaultPlace place(m_attribute.place);
    const std::vector<LayoutValue> parts = words(1, kMostWords);
    const Image image = Image::named(parts[0].m_text);
    return parts.size() == 1 ? image : image.stretchable(parts[1].number(), parts.size() > 2 ? parts[2].number() : 0);
}

Insets LayoutValue::insets() const {
    constexpr size_t kSides = 4;
    const std::vector<LayoutValue> parts = words(1, kSides);
    const auto side = [&](size_t index) { return parts[index % parts.size()].number(); };
    if (kSides % parts.size() != 0) {
        reject();
    }
    return {side(0), side(1), side(2), side(3)};
}

std::optional<Length> LayoutValue::length() const {
    constexpr float kPercent = 100;
    if (m_text == "none") {
        return std::nullopt;
    }
    const size_t sign = m_text.find('%');
    if (sign == std::string::npos) {
        return Length{number()};
    }
    const std::string rest = m_text.substr(sign + 1);
    return Length{rest.empty() ? 0 : LayoutValue(m_attribute, rest).number(),
                  LayoutValue(m_attribute, m_text.substr(0, sign)).number() / kPercent};
}

} // namespace KTUI
