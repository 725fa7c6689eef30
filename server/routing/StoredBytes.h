#pragma once

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <vector>

/// Plain values and arrays written as the machine holds them, for prepared data that is read back on the same kind of
/// machine, and the digests that tell damaged bytes from those that were written.
namespace Services::StoredBytes {

template <typename Value>
void write(std::ostream& out, const Value& value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof(Value));
}

template <typename Value>
void writeAll(std::ostream& out, const std::vector<Value>& values) {
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(Value)));
}

template <typename Value>
bool read(std::istream& in, Value& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof(Value)));
}

/// In pieces, so that a short stream fails before much memory is taken for it.
template <typename Value>
bool readAll(std::istream& in, std::vector<Value>& values, uint64_t count) {
    static constexpr uint64_t kPiece = uint64_t(1) << 20;
    values.clear();
    while (values.size() < count) {
        const size_t start = values.size();
        values.resize(start + std::min(kPiece, count - start));
        const auto bytes = static_cast<std::streamsize>((values.size() - start) * sizeof(Value));
        if (!in.read(reinterpret_cast<char*>(values.data() + start), bytes)) {
            return false;
        }
    }
    return true;
}

/// FNV-1a over the bytes of values, going on from an earlier digest: what tells damaged bytes, or other costs, from
/// those that were written.
constexpr uint64_t kFirstDigest = 14695981039346656037ULL;

template <typename Value>
uint64_t digestOf(std::span<const Value> values, uint64_t digest = kFirstDigest) {
    static constexpr uint64_t kPrime = 1099511628211ULL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    for (size_t index = 0; index < values.size_bytes(); ++index) {
        digest = (digest ^ bytes[index]) * kPrime;
    }
    return digest;
}

template <typename... Arrays>
uint64_t digestOfAll(const Arrays&... arrays) {
    uint64_t digest = kFirstDigest;
    ((digest = digestOf(std::span(arrays), digest)), ...);
    return digest;
}

} // namespace Services::StoredBytes
