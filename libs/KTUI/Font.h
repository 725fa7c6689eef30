#pragma once

#include "KTUI/Geometry.h"

#include <string_view>

namespace KTUI {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

/// What becomes of text that is too long. With several lines allowed, every mode but CharacterWrap breaks between
/// words. Every mode but Clip marks what is left out with an ellipsis.
enum class LineBreak {
    WordWrap = 0,
    CharacterWrap = 1,
    Clip = 2,
    TruncateHead = 3,
    TruncateTail = 4,
    TruncateMiddle = 5
};

/// A size and weight of the application's one typeface. Measuring works on any thread; texts are UTF-8.
struct Font {
    enum class Weight { Regular, Medium, Bold };

    float size = 17;
    Weight weight = Weight::Regular;
    bool italic = false;

    static constexpr Font regular(float size) { return {size, Weight::Regular}; }
    static constexpr Font medium(float size) { return {size, Weight::Medium}; }
    static constexpr Font bold(float size) { return {size, Weight::Bold}; }
    /// Takes only weight and slant from a typeface name such as "Helvetica-Bold".
    static Font named(std::string_view typeface, float size);

    constexpr Font withSize(float newSize) const { return {newSize, weight, italic}; }
    float lineHeight() const;
    float ascent() const;

    /// The size of the text on one line, rounded up; zero for an empty text.
    Size measure(std::string_view text) const;
    /// The size of the text broken into as many lines as fit `limit`, and at least one.
    Size measure(std::string_view text, Size limit, LineBreak lineBreak = LineBreak::WordWrap) const;

    bool operator==(const Font&) const = default;
};

} // namespace KTUI
