#pragma once

#include <algorithm>
#include <string_view>

/// The length of a UTF-8 text in characters, not bytes.
inline std::size_t characterCount(std::string_view text) {
    constexpr unsigned kContinuationMask = 0xC0;
    constexpr unsigned kContinuation = 0x80;
    const auto beginsCharacter = [](unsigned char byte) { return (byte & kContinuationMask) != kContinuation; };
    return static_cast<std::size_t>(std::ranges::count_if(text, beginsCharacter));
}
