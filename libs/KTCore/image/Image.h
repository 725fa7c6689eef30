#pragma once

#include "KTCore/file/Path.h"
#include "KTCore/math/Color.h"
#include "KTCore/stream/FourCC.h"
#include "KTCore/stream/Stream.h"

namespace KTCore {

inline constexpr uint32_t ImageKTIF = makeFourCC('K', 'T', 'I', 'F');

/// Pixels in memory, top row first, rows without gaps.
///
/// Every create() returns a new image with one reference for the caller, or null; nothing is logged. Images may be
/// made on any thread, and one thread at a time uses an image.
class Image : public Object {
public:
    /// Byte formats are named in memory order, 16-bit formats from the most significant bit. Files hold the numbers.
    enum Format : int {
        NoFormat = -1,
        R8G8B8 = 0,
        R8G8B8A8 = 1,
        A8 = 2,       ///< Can be written, not read.
        A8R8G8B8 = 3, ///< Can be written, not read.
        R5G6B5 = 4,
        A4R4G4B4 = 5, ///< Can be written, not read.
        R4G4B4A4 = 6, ///< Can be written, not read.
        R8G8B8X8 = 7,
        B8G8R8 = 8, ///< Can be read, not written.
        B8G8R8A8 = 9,
        A8B8G8R8 = 10, ///< Can be written, not read.
    };

    enum AlphaMode : int {
        Straight = 0,
        Premultiplied = 1,
    };

    /// Decodes a file of the mounted archives, trying the name and then the name with ".png".
    static Image* create(const char* name);
    static Image* create(const Path& path);
    /// Decodes a raw image, or else PNG or JPEG. Those give premultiplied R8G8B8A8, or R8G8B8X8 without alpha.
    static Image* create(Stream* stream);
    /// Wraps the caller's pixels. An owned buffer must come from `new unsigned char[]`; `stride` is not used.
    static Image* create(unsigned char* buffer, int width, int height, Format format, int stride, bool ownsBuffer);
    /// An image of one colour.
    static Image* create(Color color, int width, int height, Format format);
    /// A converted copy; its alpha mode is Straight whatever the source's.
    static Image* create(Image* source, Format format);
    /// A converted copy, resized by bilinear interpolation.
    static Image* create(Image* source, Format format, int width, int height);

    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Format getFormat() const { return m_format; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    unsigned char* getBuffer() { return m_buffer; }
    const unsigned char* getBuffer() const { return m_buffer; }
    AlphaMode alpha_mode() const { return m_alphaMode; }
    void set_alpha_mode(AlphaMode mode) { m_alphaMode = mode; }

    /// Bytes per pixel; 0 for a value that is no format.
    static int getStride(Format format);
    int getStride() const { return getStride(m_format); }

    /// The pixel must lie inside the image. A format that cannot be read gives transparent black.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color color);
    /// Composes `over` onto this image, which becomes opaque. Does nothing when the sizes differ.
    void blend(Image* over);

    /// Writes the raw image form.
    int serializeTo(Stream* stream) const override;
    /// Writes a PNG file; a failure leaves an existing file as it was.
    int save(const Path& path);

private:
    Image(unsigned char* buffer, int width, int height, Format format, bool ownsBuffer);

    static Image* allocate(int width, int height, Format format);
    static Image* readRaw(Stream& stream);
    static Image* decode(Stream& stream);
    size_t pixelCount() const;
    size_t byteCount() const;
    unsigned char* pixelAddress(int x, int y) const;

    unsigned char* m_buffer;
    int m_width;
    int m_height;
    Format m_format;
    AlphaMode m_alphaMode = Straight;
    bool m_ownsBuffer;
};

} // namespace KTCore
