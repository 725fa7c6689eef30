#include "KTCore/image/Image.h"

#include "KTCore/Errors.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/image/PixelFormat.h"
#include "KTPlatform/ImageCodec.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace KTCore {
namespace {

/// The bytes of an image that a stream could hold; 0 for a bad format or size.
int checkedByteCount(int width, int height, Image::Format format) {
    const int stride = Image::getStride(format);
    if (width <= 0 || height <= 0 || stride == 0 || int64_t{width} * height > INT_MAX / stride) {
        return 0;
    }
    return width * height * stride;
}

bool canConvertByPixel(Image::Format source, Image::Format target) {
    return PixelFormat::of(source).read && PixelFormat::of(target).write;
}

/// The two source pixels that a target pixel falls between, along one axis.
struct Neighbours {
    Neighbours(int targetIndex, int sourceSize, int targetSize) {
        const double position = targetIndex * (static_cast<double>(sourceSize) / targetSize);
        first = std::min(static_cast<int>(position), sourceSize - 1);
        second = std::min(first + 1, sourceSize - 1);
        fraction = position - first;
    }

    int first;
    int second;
    double fraction;
};

Color interpolate(Color from, Color to, double fraction) {
    // In this form equal channels stay exactly equal; a sum of two products can fall short and be cut to one less.
    const auto channel = [fraction](int first, int second) {
        return static_cast<int>(first + fraction * (second - first));
    };
    return Color(channel(from.getR(), to.getR()), channel(from.getG(), to.getG()), channel(from.getB(), to.getB()),
                 channel(from.getA(), to.getA()));
}

} // namespace

Image::Image(unsigned char* buffer, int width, int height, Format format, bool ownsBuffer)
    : m_buffer(buffer), m_width(width), m_height(height), m_format(format), m_ownsBuffer(ownsBuffer) {}

Image::~Image() {
    if (m_ownsBuffer) {
        delete[] m_buffer;
    }
}

Image* Image::allocate(int width, int height, Format format) {
    const int size = checkedByteCount(width, height, format);
    return size == 0 ? nullptr : new Image(new unsigned char[size], width, height, format, true);
}

Image* Image::create(const char* name) {
    ObjectRef<Stream> stream;
    if (!stream.consume(ArchiveManager::openFileStream(name))) {
        stream.consume(ArchiveManager::openFileStream(String::formatted("%s.png", name).c_str()));
    }
    return create(stream.get());
}

Image* Image::create(const Path& path) {
    File file;
    return file.openRead(path) == ERROR_NONE ? create(&file) : nullptr;
}

Image* Image::create(Stream* stream) {
    if (!stream) {
        return nullptr;
    }
    const int start = stream->getPosition();
    if (stream->readUInt32() == ImageKTIF) {
        return readRaw(*stream);
    }
    stream->seekBegin(start);
    return decode(*stream);
}

Image* Image::readRaw(Stream& stream) {
    int width = 0;
    int height = 0;
    int format = NoFormat;
    if (!stream.readInt32(width) || !stream.readInt32(height) || !stream.readInt32(format)) {
        return nullptr;
    }
    const int size = checkedByteCount(width, height, static_cast<Format>(format));
    if (size == 0 || size > stream.getSize() - stream.getPosition()) {
        return nullptr;
    }
    std::unique_ptr<Image> image(allocate(width, height, static_cast<Format>(format)));
    return stream.read(image->m_buffer, size) == size ? image.release() : nullptr;
}

Image* Image::decode(Stream& stream) {
    const auto pixels = KTPlatform::ImageCodec::decode(stream.contents());
    Image* image = pixels ? allocate(pixels->width, pixels->height, pixels->hasAlpha ? R8G8B8A8 : R8G8B8X8) : nullptr;
    if (image) {
        std::copy(pixels->bytes.begin(), pixels->bytes.end(), image->m_buffer);
        image->m_alphaMode = Premultiplied;
    }
    return image;
}

Image* Image::create(unsigned char* buffer, int width, int height, Format format, int, bool ownsBuffer) {
    return new Image(buffer, width, height, format, ownsBuffer);
}

Image* Image::create(Color color, int width, int height, Format format) {
    const PixelFormat& layout = PixelFormat::of(format);
    Image* image = layout.write ? allocate(width, height, format) : nullptr;
    if (!image) {
        return nullptr;
    }
    const size_t size = image->byteCount();
    for (size_t offset = 0; offset < size; offset += layout.bytesPerPixel) {
        layout.write(image->m_buffer + offset, color);
    }
    return image;
}

Image* Image::create(Image* source, Format format) {
    if (!source) {
        return nullptr;
    }
    const bool isCopy = source->m_format == format;
    const PixelFormat::Resampler resample = PixelFormat::findResampler(source->m_format, format);
    const bool isPossible = isCopy || resample || canConvertByPixel(source->m_format, format);
    Image* image = isPossible ? allocate(source->m_width, source->m_height, format) : nullptr;
    if (!image) {
        return nullptr;
    }

    const size_t count = source->pixelCount();
    if (isCopy) {
        std::copy_n(source->m_buffer, source->byteCount(), image->m_buffer);
    } else if (resample) {
        resample(source->m_buffer, image->m_buffer, count);
    } else {
        const PixelFormat& from = PixelFormat::of(source->m_format);
        const PixelFormat& to = PixelFormat::of(format);
        for (size_t index = 0; index < count; ++index) {
            to.write(image->m_buffer + index * to.bytesPerPixel,
                     from.read(source->m_buffer + index * from.bytesPerPixel));
        }
    }
    return image;
}

Image* Image::create(Image* source, Format format, int width, int height) {
    const bool isPossible = source && source->pixelCount() > 0 && canConvertByPixel(source->m_format, format);
    Image* image = isPossible ? allocate(width, height, format) : nullptr;
    if (!image) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        const Neighbours rows(y, source->m_height, height);
        for (int x = 0; x < width; ++x) {
            const Neighbours columns(x, source->m_width, width);
            const auto sampleRow = [&](int row) {
                return interpolate(source->getPixel(columns.first, row), source->getPixel(columns.second, row),
                                   columns.fraction);
            };
            image->setPixel(x, y, interpolate(sampleRow(rows.first), sampleRow(rows.second), rows.fraction));
        }
    }
    return image;
}

int Image::getStride(Format format) {
    return PixelFormat::of(format).bytesPerPixel;
}

Color Image::getPixel(int x, int y) const {
    const PixelFormat::Reader read = PixelFormat::of(m_format).read;
    return read ? read(pixelAddress(x, y)) : Color(0, 0, 0, 0);
}

void Image::setPixel(int x, int y, Color color) {
    if (const PixelFormat::Writer write = PixelFormat::of(m_format).write) {
        write(pixelAddress(x, y), color);
    }
}

void Image::blend(Image* over) {
    if (!over || over->m_width != m_width || over->m_height != m_height) {
        return;
    }
    const PixelFormat& base = PixelFormat::of(m_format);
    const PixelFormat& layer = PixelFormat::of(over->m_format);
    if (!base.read || !base.write || !layer.read) {
        return;
    }
    const size_t count = pixelCount();
    for (size_t index = 0; index < count; ++index) {
        unsigned char* pixel = m_buffer + index * base.bytesPerPixel;
        base.write(pixel, Color::blend(base.read(pixel), layer.read(over->m_buffer + index * layer.bytesPerPixel)));
    }
}

int Image::serializeTo(Stream* stream) const {
    const bool written = stream->writeUInt32(ImageKTIF) && stream->writeInt32(m_width) &&
                         stream->writeInt32(m_height) && stream->writeInt32(m_format) &&
                         stream->writeBytes({reinterpret_cast<const char*>(m_buffer), byteCount()});
    return written ? ERROR_NONE : ERROR_FAILED;
}

int Image::save(const Path& path) {
    const std::unique_ptr<Image> converted(create(this, R8G8B8A8));
    if (!converted) {
        return ERROR_NOT_SUPPORTED;
    }
    const auto encoded = KTPlatform::ImageCodec::encodePNG({
        .width = m_width,
        .height = m_height,
        .hasAlpha = m_format == R8G8B8A8 || m_format == B8G8R8A8,
        .premultiplied = m_alphaMode == Premultiplied,
        .bytes = {converted->m_buffer, converted->m_buffer + converted->byteCount()},
    });
    return encoded ? AtomicFile::replace(path, *encoded) : ERROR_FAILED;
}

size_t Image::pixelCount() const {
    return static_cast<size_t>(std::max(m_width, 0)) * std::max(m_height, 0);
}

size_t Image::byteCount() const {
    return pixelCount() * getStride();
}

unsigned char* Image::pixelAddress(int x, int y) const {
    return m_buffer + (static_cast<size_t>(y) * m_width + x) * getStride();
}

} // namespace KTCore
