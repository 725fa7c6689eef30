#pragma once

#include "KTUI/Font.h"
#include "KTUI/Image.h"
#include "KTUI/internal/Autoresizer.h"
#include "KTUI/internal/LayoutFile.h"

#include <initializer_list>

namespace KTUI {

/// Reads the value of a layout attribute. One that makes no sense is a fault, and gives a default.
class LayoutValue {
public:
    explicit LayoutValue(const LayoutAttribute& attribute) : LayoutValue(attribute, attribute.value) {}

    /// The blank-separated parts; a fault unless there are between `least` and `most`, and then padded to `least`.
    std::vector<LayoutValue> words(size_t least, size_t most) const;
    const std::string& raw() const { return m_text; }
    unsigned state() const { return m_attribute.state; }

    /// "@Key" is the string table's text of that key, and "@@" a plain "@".
    std::string text() const;
    float number() const;
    int integer() const { return static_cast<int>(number()); }
    bool flag() const { return choice<bool>({{"true", true}, {"false", false}}); }
    /// A name of the theme, "#RRGGBB" or "#RRGGBBAA".
    Color color() const;
    /// A name of the theme, or a size with "medium", "bold" or "italic".
    Font font() const;
    /// A name for Image::named(), then optionally the left and top caps; "none" for no image.
    Image image() const;
    /// All sides; or vertical and horizontal; or top, left, bottom and right.
    Insets insets() const;
    /// Points, "50%", "50%-8" or "none".
    std::optional<Length> length() const;

    template <typename Result>
    Result choice(std::initializer_list<std::pair<const char*, Result>> choices) const {
        for (const auto& [name, result] : choices) {
            if (m_text == name) {
                return result;
            }
        }
        reject();
        return choices.begin()->second;
    }

private:
    LayoutValue(const LayoutAttribute& attribute, std::string text) : m_attribute(attribute), m_text(std::move(text)) {}
    void reject() const;

    const LayoutAttribute& m_attribute;
    std::string m_text;
};

} // namespace KTUI
