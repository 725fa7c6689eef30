#include "KTCore/image/PixelFormat.h"

#include <array>
#include <cstring>

namespace KTCore {
namespace {

constexpr int kChannelMax = 255;
constexpr int kChannelBits = 8;
constexpr int kAbsent = -1;

/// Plain channels, which the compiler keeps in registers through a whole run.
struct Channels {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = kChannelMax;
};

/// One byte a channel, at the given offsets. A byte that holds no channel is written as 255.
template <int Size, int Red, int Green, int Blue, int Alpha>
struct BytePixel {
    static constexpr int kSize = Size;

    static Channels read(const unsigned char* pixel) {
        Channels channels{pixel[Red], pixel[Green], pixel[Blue]};
        if constexpr (Alpha != kAbsent) {
            channels.alpha = pixel[Alpha];
        }
        return channels;
    }

    static void write(unsigned char* pixel, Channels channels) {
        pixel[Size - 1] = kChannelMax;
        if constexpr (Red != kAbsent) {
            pixel[Red] = channels.red;
            pixel[Green] = channels.green;
            pixel[Blue] = channels.blue;
        }
        if constexpr (Alpha != kAbsent) {
            pixel[Alpha] = channels.alpha;
        }
    }
};

/// One channel's place in a 16-bit pixel.
struct Field {
    int shift = 0;
    int bits = 0;

    constexpr int mask() const { return (1 << bits) - 1; }
    constexpr int pack(int channel) const { return channel * mask() / kChannelMax << shift; }
    constexpr int unpack(int word) const { return (word >> shift & mask()) << (kChannelBits - bits); }
};

template <Field Red, Field Green, Field Blue, Field Alpha>
struct WordPixel {
    static constexpr int kSize = sizeof(uint16_t);

    static Channels read(const unsigned char* pixel) {
        uint16_t word = 0;
        std::memcpy(&word, pixel, kSize);
        return {Red.unpack(word), Green.unpack(word), Blue.unpack(word)};
    }

    static void write(unsigned char* pixel, Channels channels) {
        const uint16_t word =
            Red.pack(channels.red) | Green.pack(channels.green) | Blue.pack(channels.blue) | Alpha.pack(channels.alpha);
        std::memcpy(pixel, &word, kSize);
    }
};

using PixelR8G8B8 = BytePixel<3, 0, 1, 2, kAbsent>;
using PixelR8G8B8A8 = BytePixel<4, 0, 1, 2, 3>;
using PixelA8 = BytePixel<1, kAbsent, kAbsent, kAbsent, 0>;
using PixelA8R8G8B8 = BytePixel<4, 1, 2, 3, 0>;
using PixelR5G6B5 = WordPixel<Field{11, 5}, Field{5, 6}, Field{0, 5}, Field{}>;
using PixelA4R4G4B4 = WordPixel<Field{8, 4}, Field{4, 4}, Field{0, 4}, Field{12, 4}>;
using PixelR4G4B4A4 = WordPixel<Field{12, 4}, Field{8, 4}, Field{4, 4}, Field{0, 4}>;
using PixelR8G8B8X8 = BytePixel<4, 0, 1, 2, kAbsent>;
using PixelB8G8R8 = BytePixel<3, 2, 1, 0, kAbsent>;
using PixelB8G8R8A8 = BytePixel<4, 2, 1, 0, 3>;
using PixelA8B8G8R8 = BytePixel<4, 3, 2, 1, 0>;

template <class Pixel>
Color readColor(const unsigned char* pixel) {
    const Channels channels = Pixel::read(pixel);
    return Color(channels.red, channels.green, channels.blue, channels.alpha);
}

template <class Pixel>
void writeColor(unsigned char* pixel, Color color) {
    Pixel::write(pixel, {color.getR(), color.getG(), color.getB(), color.getA()});
}

template <class Pixel>
constexpr PixelFormat kReadWrite{Pixel::kSize, readColor<Pixel>, writeColor<Pixel>};
template <class Pixel>
constexpr PixelFormat kReadOnly{Pixel::kSize, readColor<Pixel>, nullptr};
template <class Pixel>
constexpr PixelFormat kWriteOnly{Pixel::kSize, nullptr, writeColor<Pixel>};

/// In the order of Image::Format.
constexpr std::array kFormats{
    kReadWrite<PixelR8G8B8>, kReadWrite<PixelR8G8B8A8>, kWriteOnly<PixelA8>,       kWriteOnly<PixelA8R8G8B8>,
    kReadWrite<PixelR5G6B5>, kWriteOnly<PixelA4R4G4B4>, kWriteOnly<PixelR4G4B4A4>, kReadWrite<PixelR8G8B8X8>,
    kReadOnly<PixelB8G8R8>,  kReadWrite<PixelB8G8R8A8>, kWriteOnly<PixelA8B8G8R8>,
};

template <class Source, class Target>
void resample(const unsigned char* source, unsigned char* target, size_t count) {
    for (size_t index = 0; index < count; ++index) {
        Target::write(target + index * Target::kSize, Source::read(source + index * Source::kSize));
    }
}

struct FastPath {
    Image::Format source;
    Image::Format target;
    PixelFormat::Resampler resampler;
};

constexpr FastPath kFastPaths[] = {
    {Image::R8G8B8, Image::R8G8B8A8, resample<PixelR8G8B8, PixelR8G8B8A8>},
    {Image::R8G8B8, Image::R5G6B5, resample<PixelR8G8B8, PixelR5G6B5>},
    {Image::R8G8B8, Image::B8G8R8, resample<PixelR8G8B8, PixelB8G8R8>},
    {Image::R8G8B8A8, Image::B8G8R8A8, resample<PixelR8G8B8A8, PixelB8G8R8A8>},
    {Image::B8G8R8, Image::R8G8B8, resample<PixelB8G8R8, PixelR8G8B8>},
};

} // namespace

const PixelFormat& PixelFormat::of(Image::Format format) {
    static constexpr PixelFormat kNone;
    return format >= 0 && format < std::ssize(kFormats) ? kFormats[format] : kNone;
}

PixelFormat::Resampler PixelFormat::findResampler(Image::Format source, Image::Format target) {
    for (const FastPath& path : kFastPaths) {
        if (path.source == source && path.target == target) {
            return path.resampler;
        }
    }
    return nullptr;
}

} // namespace KTCore
