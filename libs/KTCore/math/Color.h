#pragma once

#include "KTCore/math/Fixed.h"

#include <cstdint>

namespace KTCore {

/// A packed colour, 0xRRGGBBAA; transparent black unless given values.
class Color {
public:
    static constexpr int kMaxComponent = 255;

    constexpr Color() = default;
    constexpr explicit Color(std::uint32_t packed) : m_raw(packed) {}
    /// Each component is cut to its low eight bits.
    constexpr Color(int red, int green, int blue, int alpha = kMaxComponent)
        : m_raw(pack(red, kRedShift) | pack(green, kGreenShift) | pack(blue, kBlueShift) | pack(alpha, 0)) {}
    /// From fractions 0 to 1, truncating.
    constexpr Color(float red, float green, float blue, float alpha)
        : Color(scale(red), scale(green), scale(blue), scale(alpha)) {}

    constexpr int getR() const { return unpack(kRedShift); }
    constexpr int getG() const { return unpack(kGreenShift); }
    constexpr int getB() const { return unpack(kBlueShift); }
    constexpr int getA() const { return unpack(0); }
    constexpr std::uint32_t getRaw() const { return m_raw; }
    constexpr bool operator==(const Color&) const = default;

    /// The same colour with its alpha scaled by a factor from 0 to 1.
    [[nodiscard]] constexpr Color modulateAlpha(ktFixed factor) const {
        return {getR(), getG(), getB(), getA() * KTX_XTOI(factor * KTXC_255) / kMaxComponent};
    }

    /// The second colour laid over the first by its alpha, opaque. It divides by 256, so white gives 254.
    static constexpr Color blend(Color base, Color over) {
        const auto mix = [alpha = over.getA()](int below, int above) {
            return (below * (kMaxComponent - alpha) + above * alpha) / (kMaxComponent + 1);
        };
        return {mix(base.getR(), over.getR()), mix(base.getG(), over.getG()), mix(base.getB(), over.getB())};
    }

private:
    static constexpr int kRedShift = 24;
    static constexpr int kGreenShift = 16;
    static constexpr int kBlueShift = 8;

    static constexpr std::uint32_t pack(int component, int shift) {
        return static_cast<std::uint32_t>(component & kMaxComponent) << shift;
    }
    static constexpr int scale(float fraction) { return truncateToInt32(fraction * kMaxComponent); }
    constexpr int unpack(int shift) const { return static_cast<int>(m_raw >> shift) & kMaxComponent; }

    std::uint32_t m_raw = 0;
};

inline constexpr Color ColorWhite{0xFFFFFFFF};
inline constexpr Color ColorBlack{0x000000FF};
inline constexpr Color ColorRed{0xFF0000FF};
inline constexpr Color ColorGreen{0x00FF00FF};
inline constexpr Color ColorBlue{0x0000FFFF};
inline constexpr Color ColorOrange{0xFF8000FF};
inline constexpr Color ColorYellow{0xFFFF00FF};

} // namespace KTCore
