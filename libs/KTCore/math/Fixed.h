#pragma once

#include "KTCore/math/Truncate.h"

#include <compare>
#include <cstdint>

/// Marks an int as a raw 16.16 word rather than an integer value.
struct ktFixedRawSafe {
    constexpr ktFixedRawSafe() = default;
    constexpr explicit ktFixedRawSafe(std::int32_t word, bool /*checkOverflow*/ = false) : raw(word) {}

    constexpr ktFixedRawSafe operator-() const { return ktFixedRawSafe(static_cast<std::int32_t>(-std::int64_t{raw})); }
    constexpr auto operator<=>(const ktFixedRawSafe&) const = default;

    std::int32_t raw = 0;
};

/// A signed 16.16 fixed-point number, made and read with the KTX_ functions. Arithmetic wraps at 32
/// bits; products and quotients round toward minus infinity. Dividing by zero gives zero.
struct ktFixed {
    static constexpr int kFractionBits = 16;
    static constexpr std::int32_t kRawOne = 1 << kFractionBits;
    /// For ToString(): five decimals, or none for a whole number.
    static constexpr int kDefaultDecimals = -1;

    constexpr ktFixed() = default;
    constexpr ktFixed(ktFixedRawSafe word) : raw(word.raw) {}

    friend constexpr ktFixed operator+(ktFixed a, ktFixed b) { return wrap(std::int64_t{a.raw} + b.raw); }
    friend constexpr ktFixed operator-(ktFixed a, ktFixed b) { return wrap(std::int64_t{a.raw} - b.raw); }
    friend constexpr ktFixed operator*(ktFixed a, ktFixed b) {
        return wrap((std::int64_t{a.raw} * b.raw) >> kFractionBits);
    }
    friend constexpr ktFixed operator/(ktFixed a, ktFixed b) {
        if (b.raw == 0) {
            return {};
        }
        // The one quotient that does not fit 64 bits has the divisor -1.
        if (b.raw == -1) {
            return wrap(-(std::int64_t{a.raw} << kFractionBits));
        }
        return wrap(((std::int64_t{a.raw} << (2 * kFractionBits)) / b.raw) >> kFractionBits);
    }
    constexpr ktFixed operator-() const { return ktFixed() - *this; }
    constexpr ktFixed& operator+=(ktFixed other) { return *this = *this + other; }
    constexpr ktFixed& operator-=(ktFixed other) { return *this = *this - other; }
    constexpr ktFixed& operator*=(ktFixed other) { return *this = *this * other; }
    constexpr ktFixed& operator/=(ktFixed other) { return *this = *this / other; }
    friend constexpr auto operator<=>(ktFixed, ktFixed) = default;

    /// The value with at most five decimals. The text lasts until this thread's next call.
    const char* ToString(int decimals = kDefaultDecimals) const;

    std::int32_t raw = 0;

private:
    static constexpr ktFixed wrap(std::int64_t word) { return ktFixedRawSafe(static_cast<std::int32_t>(word)); }
};

// Conversions are named KTX_<from>TO<to>: I int, F float, S raw word, R ktFixedRawSafe, X ktFixed.
// clang-format off
constexpr std::int32_t KTX_ITOS(int value) { return value << ktFixed::kFractionBits; }
constexpr std::int32_t KTX_FTOS(float value) { return KTCore::truncateToInt32(value * float{ktFixed::kRawOne}); }
constexpr ktFixedRawSafe KTX_STOR(std::int32_t word) { return ktFixedRawSafe(word); }
constexpr ktFixedRawSafe KTX_ITOR(int value) { return KTX_STOR(KTX_ITOS(value)); }
constexpr ktFixedRawSafe KTX_FTOR(float value) { return KTX_STOR(KTX_FTOS(value)); }
constexpr std::int32_t KTX_RTOS(ktFixedRawSafe word) { return word.raw; }
constexpr ktFixed KTX_STOX(std::int32_t word) { return KTX_STOR(word); }
constexpr ktFixed KTX_ITOX(int value) { return KTX_ITOR(value); }
constexpr ktFixed KTX_FTOX(float value) { return KTX_FTOR(value); }
constexpr std::int32_t KTX_XTOS(ktFixed value) { return value.raw; }
constexpr int KTX_STOI(std::int32_t word) { return word >> ktFixed::kFractionBits; }
constexpr int KTX_XTOI(ktFixed value) { return KTX_STOI(value.raw); }
constexpr float KTX_XTOF(ktFixed value) { return static_cast<float>(value.raw) / float{ktFixed::kRawOne}; }

// Despite their names, these wrap like the rest.
constexpr std::int32_t KTX_ITOS_CHECKOVERFLOW(int value) { return KTX_ITOS(value); }
constexpr std::int32_t KTX_FTOS_CHECKOVERFLOW(float value) { return KTX_FTOS(value); }
constexpr ktFixedRawSafe KTX_ADD_CHECKOVERFLOW(ktFixed a, ktFixed b) { return KTX_STOR((a + b).raw); }
constexpr ktFixedRawSafe KTX_SUB_CHECKOVERFLOW(ktFixed a, ktFixed b) { return KTX_STOR((a - b).raw); }
constexpr ktFixedRawSafe KTX_MUL_CHECKOVERFLOW(ktFixed a, ktFixed b) { return KTX_STOR((a * b).raw); }
constexpr ktFixedRawSafe KTX_DIV_CHECKOVERFLOW(ktFixed a, ktFixed b) { return KTX_STOR((a / b).raw); }
// clang-format on

inline constexpr ktFixed KTXC_ZERO = KTX_ITOX(0);
inline constexpr ktFixed KTXC_ONE = KTX_ITOX(1);
inline constexpr ktFixed KTXC_TWO = KTX_ITOX(2);
inline constexpr ktFixed KTXC_THREE = KTX_ITOX(3);
inline constexpr ktFixed KTXC_FOUR = KTX_ITOX(4);
inline constexpr ktFixed KTXC_10 = KTX_ITOX(10);
inline constexpr ktFixed KTXC_100 = KTX_ITOX(100);
inline constexpr ktFixed KTXC_255 = KTX_ITOX(255);
inline constexpr ktFixed KTXC_1000 = KTX_ITOX(1000);
inline constexpr ktFixed KTXC_MAXINT = KTX_ITOX(32767);
inline constexpr ktFixed KTXC_ONE_HALF = KTX_FTOX(0.5f);
inline constexpr ktFixed KTXC_1_10 = KTX_FTOX(0.1f);
inline constexpr ktFixed KTXC_1_100 = KTX_FTOX(0.01f);
inline constexpr ktFixed KTXC_1_3 = KTX_FTOX(1.0f / 3.0f);
inline constexpr ktFixed KTXC_1_4 = KTX_FTOX(0.25f);
inline constexpr ktFixed KTXC_2_3 = KTX_FTOX(2.0f / 3.0f);
inline constexpr ktFixed KTXC_3_4 = KTX_FTOX(0.75f);
inline constexpr ktFixed KTXC_4_3 = KTX_FTOX(4.0f / 3.0f);
inline constexpr ktFixed KTXC_PI = KTX_STOX(0x3243F);
inline constexpr ktFixed KTXC_2PI = KTX_STOX(0x6487E);
inline constexpr ktFixed KTXC_3PI_2 = KTX_STOX(0x4B65F);
inline constexpr ktFixed KTXC_PI_2 = KTX_STOX(0x1921F);
inline constexpr ktFixed KTXC_PI_4 = KTX_STOX(0xC90F);
inline constexpr ktFixed KTXC_180_PI = KTX_STOX(0x394BB8);
inline constexpr ktFixed KTXC_PI_180 = KTX_STOX(0x477);
