#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <future>
#include <istream>
#include <limits>
#include <memory>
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
void writeAll(std::ostream& out, std::span<const Value> values) {
    out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size_bytes()));
}

/// Arrays that may be read where they lie begin at a multiple of this from the start of what is written, after as
/// many bytes of padding as a byte before them says.
constexpr size_t kArrayAlignment = 64;

/// Pads what is written so that the next array begins at a multiple of kArrayAlignment, where the stream can tell
/// how far it has come; a stream that cannot is padded with nothing.
inline void writeAlignment(std::ostream& out) {
    const std::streamoff at = out.tellp();
    const uint8_t padding =
        at < 0 ? 0 : static_cast<uint8_t>((kArrayAlignment - size_t(at + 1) % kArrayAlignment) % kArrayAlignment);
    out.put(static_cast<char>(padding));
    for (uint8_t i = 0; i < padding; ++i) {
        out.put('\0');
    }
}

/// The bytes of a stream that lie in memory already, so that a large array can be read where it lies instead of
/// being copied: it stays there for as long as what `holder` gives is held.
class BytesInPlace {
public:
    virtual ~BytesInPlace() = default;
    /// The bytes not yet read, where they lie.
    virtual std::span<const char> rest() const = 0;
    /// Passes over the first bytes of the rest.
    virtual void pass(size_t bytes) = 0;
    /// Nothing when the bytes are not held in place.
    virtual std::shared_ptr<const void> holder() const = 0;
    /// Says that bytes taken will not be wanted again soon, so that they need not stay in memory.
    virtual void letGo(std::span<const char> bytes) const = 0;
};

template <typename Value>
bool read(std::istream& in, Value& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof(Value)));
}

/// Reads what writeAlignment wrote.
inline bool readAlignment(std::istream& in) {
    uint8_t padding = 0;
    if (!read(in, padding) || padding >= kArrayAlignment) {
        return false;
    }
    std::array<char, kArrayAlignment> skipped{};
    return static_cast<bool>(in.read(skipped.data(), padding));
}

/// Where they lie in the stream's bytes, when it holds them so and they are aligned for their type, with what keeps
/// them there; false when they are not, having read nothing.
template <typename Value>
bool readInPlace(std::istream& in, uint64_t count, std::span<const Value>& values,
                 std::shared_ptr<const void>& holder) {
    auto* const bytes = dynamic_cast<BytesInPlace*>(in.rdbuf());
    if (!bytes || !in.good()) {
        return false;
    }
    const std::span<const char> rest = bytes->rest();
    std::shared_ptr<const void> held = bytes->holder();
    if (!held || count > rest.size() / sizeof(Value) ||
        reinterpret_cast<uintptr_t>(rest.data()) % alignof(Value) != 0) {
        return false;
    }
    values = {reinterpret_cast<const Value*>(rest.data()), static_cast<size_t>(count)};
    bytes->pass(values.size_bytes());
    holder = std::move(held);
    return true;
}

/// Says of bytes read in place that they will not be wanted again soon.
template <typename Value>
void letGoInPlace(std::istream& in, std::span<const Value> values) {
    if (auto* const bytes = dynamic_cast<BytesInPlace*>(in.rdbuf())) {
        bytes->letGo({reinterpret_cast<const char*>(values.data()), values.size_bytes()});
    }
}

/// In one piece when the stream holds them all already, as bytes kept in memory do; else in pieces, so that a short
/// stream fails before much memory is taken for it.
template <typename Value>
bool readAll(std::istream& in, std::vector<Value>& values, uint64_t count) {
    static constexpr uint64_t kPiece = uint64_t(1) << 20;
    values.clear();
    const std::streamsize held = in.rdbuf() ? in.rdbuf()->in_avail() : 0;
    if (held > 0 && count <= static_cast<uint64_t>(held) / sizeof(Value)) {
        values.resize(count);
        return static_cast<bool>(
            in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(count * sizeof(Value))));
    }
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

/// A digest over the bytes of values, going on from an earlier digest: what tells damaged bytes, or other costs, from
/// those that were written. Eight bytes at a time in four lanes, so that it keeps up with the memory; every step is
/// one to one, so a change to any one word always changes the digest.
constexpr uint64_t kFirstDigest = 14695981039346656037ULL;

namespace Detail {

constexpr uint64_t kDigestPrime = 1099511628211ULL;
constexpr int kDigestTurn = 23;
constexpr size_t kDigestLanes = 4;

inline uint64_t digestStep(uint64_t digest, uint64_t word) {
    return (std::rotl(digest, kDigestTurn) ^ word) * kDigestPrime;
}

/// The bytes in one run.
inline uint64_t digestOfRun(const unsigned char* bytes, size_t size, uint64_t digest) {
    std::array<uint64_t, kDigestLanes> lanes{};
    for (size_t lane = 0; lane < kDigestLanes; ++lane) {
        lanes[lane] = digestStep(digest, lane);
    }
    constexpr size_t kBlock = kDigestLanes * sizeof(uint64_t);
    size_t done = 0;
    for (; done + kBlock <= size; done += kBlock) {
        for (size_t lane = 0; lane < kDigestLanes; ++lane) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + done + lane * sizeof(uint64_t), sizeof(word));
            lanes[lane] = digestStep(lanes[lane], word);
        }
    }
    for (; done < size; ++done) {
        lanes[0] = digestStep(lanes[0], bytes[done]);
    }
    digest = digestStep(lanes[0], size);
    for (size_t lane = 1; lane < kDigestLanes; ++lane) {
        digest = digestStep(digest, lanes[lane]);
    }
    return digest;
}

/// Arrays of this many bytes or more are digested in a few stretches at once, whose digests are then joined.
constexpr size_t kStretchedBytes = size_t(64) << 20;
constexpr size_t kStretches = 4;

} // namespace Detail

template <typename Value>
uint64_t digestOf(std::span<const Value> values, uint64_t digest = kFirstDigest) {
    using namespace Detail;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    const size_t size = values.size_bytes();
    if (size < kStretchedBytes) {
        return digestOfRun(bytes, size, digest);
    }
    const size_t stretch = size / kStretches;
    std::array<std::future<uint64_t>, kStretches - 1> later;
    for (size_t i = 1; i < kStretches; ++i) {
        const size_t length = i + 1 == kStretches ? size - i * stretch : stretch;
        later[i - 1] = std::async(std::launch::async, digestOfRun, bytes + i * stretch, length, digestStep(digest, i));
    }
    digest = digestOfRun(bytes, stretch, digest);
    for (std::future<uint64_t>& part : later) {
        digest = digestStep(digest, part.get());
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
