#include "KTRender3D/Fingerprint.h"

#include <cstring>

namespace KTRender3D {
namespace {

constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15;
constexpr int kFoldShift = 31;

std::uint64_t mixed(std::uint64_t value, std::uint64_t word) {
    value = (value ^ word) * kMultiplier;
    return value ^ (value >> kFoldShift);
}

} // namespace

void Fingerprint::add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t offset = 0;
    for (; offset + sizeof(std::uint64_t) <= size; offset += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + offset, sizeof word);
        m_value = mixed(m_value, word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + offset, size - offset);
    m_value = mixed(m_value, tail);
    // So that zeros at the end still count.
    m_value = mixed(m_value, size);
}

} // namespace KTRender3D
