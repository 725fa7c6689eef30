#pragma once

#include <cstdint>

namespace KTCore {

/// A major and a minor number, 0 to 255 each, packed so that versions compare as numbers.
class Version {
public:
    constexpr Version(std::uint32_t packed = 0) : m_packed(packed) {}
    constexpr operator std::uint32_t() const { return m_packed; }

    static constexpr Version create(int major, int minor) {
        return static_cast<std::uint32_t>((major & kNumberMask) << kMajorShift | (minor & kNumberMask));
    }
    static constexpr int getMajor(Version version) { return static_cast<int>(version.m_packed >> kMajorShift); }
    static constexpr int getMinor(Version version) { return static_cast<int>(version.m_packed & kNumberMask); }
    /// Negative when a is older than b, 0 when they are the same.
    static constexpr int compare(Version a, Version b) { return static_cast<int>(a.m_packed - b.m_packed); }

private:
    static constexpr int kNumberMask = 0xFF;
    static constexpr int kMajorShift = 16;

    std::uint32_t m_packed;
};

} // namespace KTCore
