#include "KTPlatform/ImageCodec.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QThread>

namespace KTPlatform::ImageCodec {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr int kDefaultQuality = -1;

/// Qt takes the first thread that calls it for the main one, and at exit writes to that thread's data. Without an
/// application object, that would be the freed data of a worker that decoded an image.
[[maybe_unused]] const QThread* const kQtMainThread = QThread::currentThread();

/// The decoder paints the missing rest of a cut JPEG grey and calls that a success.
bool reachesJPEGEnd(std::string_view encoded) {
    constexpr std::string_view kStartOfScan = "\xFF\xDA";
    constexpr std::string_view kEndOfImage = "\xFF\xD9";
    return encoded.find(kEndOfImage, encoded.find(kStartOfScan)) != std::string_view::npos;
}

/// Null for anything else: bytes from a server reach no other decoder.
const char* formatOf(std::string_view encoded) {
    if (encoded.starts_with("\x89PNG")) {
        return "png";
    }
    return encoded.starts_with("\xFF\xD8") && reachesJPEGEnd(encoded) ? "jpeg" : nullptr;
}

/// Reads the PNG or JPEG picture in bytes that outlive it; false for any other bytes.
class PictureReader {
public:
    explicit PictureReader(std::string_view encoded)
        : m_format(formatOf(encoded)),
          m_bytes(QByteArray::fromRawData(encoded.data(), static_cast<qsizetype>(encoded.size()))), m_input(&m_bytes),
          m_reader(&m_input, m_format) {}

    explicit operator bool() const { return m_format != nullptr; }
    QImageReader* operator->() { return &m_reader; }

private:
    const char* m_format;
    QByteArray m_bytes;
    QBuffer m_input;
    QImageReader m_reader;
};

QImage::Format layoutOf(const Pixels& pixels) {
    if (!pixels.hasAlpha) {
        return QImage::Format_RGBX8888;
    }
    return pixels.premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888;
}

std::optional<std::string> encode(const Pixels& pixels, const char* format, int quality) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.bytes.size() != static_cast<size_t>(pixels.width) * pixels.height * kBytesPerPixel) {
        return std::nullopt;
    }
    const QImage image(pixels.bytes.data(), pixels.width, pixels.height, layoutOf(pixels));
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    if (!image.save(&output, format, quality)) {
        return std::nullopt;
    }
    return output.data().toStdString();
}

} // namespace

std::optional<Pixels> decode(std::string_view encoded) {
    PictureReader reader(encoded);
    if (!reader) {
        return std::nullopt;
    }
    QImage image = reader->read();

    Pixels pixels;
    pixels.hasAlpha = image.hasAlphaChannel();
    pixels.premultiplied = true;
    image.convertTo(layoutOf(pixels));
    if (image.isNull()) {
        return std::nullopt;
    }
    pixels.width = image.width();
    pixels.height = image.height();
    pixels.bytes.assign(image.constBits(), image.constBits() + image.sizeInBytes());
    return pixels;
}

std::optional<Size> measure(std::string_view encoded) {
    PictureReader reader(encoded);
    if (!reader) {
        return std::nullopt;
    }
    const QSize size = reader->size();
    if (!size.isValid() || size.isEmpty()) {
        return std::nullopt;
    }
    return Size{size.width(), size.height()};
}

std::optional<std::string> encodePNG(const Pixels& pixels) {
    return encode(pixels, "png", kDefaultQuality);
}

std::optional<std::string> encodeJPEG(const Pixels& pixels, int quality) {
    return encode(pixels, "jpeg", quality);
}

} // namespace KTPlatform::ImageCodec
