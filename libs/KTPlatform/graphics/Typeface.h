#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace KTPlatform {

/// The application's typeface at one size, for text that is drawn outside the view toolkit. Any thread may use it.
class Typeface {
public:
    /// How much of each pixel the text covers, 0 to 255, top row first.
    struct Coverage {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> values;
    };

    /// Roboto answers to every name; "Bold" in it selects the bold weight.
    Typeface(std::string_view name, float sizePixels);

    float ascender() const;
    /// Negative: below the baseline.
    float descender() const;
    float lineHeight() const;
    float textWidth(std::string_view text) const;
    /// One line of text, its top-left corner at the origin.
    Coverage draw(std::string_view text) const;

private:
    bool m_isBold;
    float m_sizePixels;
};

} // namespace KTPlatform
