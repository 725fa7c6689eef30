#pragma once

#include <cstdint>

namespace KTUI {

/// Components from 0 to 1, not premultiplied. The default is clear.
struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    static constexpr Color bytes(unsigned red, unsigned green, unsigned blue, unsigned alpha = kByteMax) {
        return {fraction(red), fraction(green), fraction(blue), fraction(alpha)};
    }
    /// From 0xRRGGBB.
    static constexpr Color rgb(uint32_t word) { return bytes(word >> 16, word >> 8, word); }
    /// From 0xRRGGBBAA, the form of KTCore::Color.
    static constexpr Color rgba(uint32_t word) { return bytes(word >> 24, word >> 16, word >> 8, word); }
    static constexpr Color gray(float level, float alpha = 1) { return {level, level, level, alpha}; }
    static constexpr Color clear() { return {}; }
    static constexpr Color black() { return gray(0); }
    static constexpr Color white() { return gray(1); }

    constexpr Color withAlpha(float newAlpha) const { return {red, green, blue, newAlpha}; }
    /// The colour `share` of the way from this one to `other`.
    constexpr Color mixed(Color other, float share) const {
        return {red + (other.red - red) * share, green + (other.green - green) * share,
                blue + (other.blue - blue) * share, alpha + (other.alpha - alpha) * share};
    }
    constexpr bool isClear() const { return alpha <= 0; }
    bool operator==(const Color&) const = default;

private:
    static constexpr unsigned kByteMax = 255;
    static constexpr float fraction(unsigned word) { return static_cast<float>(word & kByteMax) / kByteMax; }
};

} // namespace KTUI
