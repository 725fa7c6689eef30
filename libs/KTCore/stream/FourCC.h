#pragma once

#include <cstdint>

namespace KTCore {

/// Packs a tag with its first character in the low byte, so that it reads in order in a little-endian file.
constexpr uint32_t makeFourCC(unsigned char first, unsigned char second, unsigned char third, unsigned char fourth) {
    return uint32_t{first} | uint32_t{second} << 8 | uint32_t{third} << 16 | uint32_t{fourth} << 24;
}

} // namespace KTCore
