#include "KTCore/Errors.h"
#include "KTCore/file/ArchiveManager.h"
#include "KTCore/image/Image.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTPlatform/ImageCodec.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>

#include <thread>

using namespace KTCore;
using namespace std::string_literals;

namespace {

using Images = Testing::CoreFixture;

ObjectRef<Image> filled(Color color, Image::Format format, int width = 1, int height = 1) {
    return adoptRef(Image::create(color, width, height, format));
}

ObjectRef<Image> decoded(const std::string& bytes) {
    MemoryStream stream(bytes);
    return adoptRef(Image::create(&stream));
}

std::string bytesOf(const Image* image) {
    if (!image) {
        return "(none)";
    }
    const size_t size = image->getWidth() * image->getHeight() * image->getStride();
    return {reinterpret_cast<const char*>(image->getBuffer()), size};
}

TEST_F(Images, ConvertIntoEveryLayout) {
    const std::pair<Image::Format, std::string> layouts[] = {
        {Image::R8G8B8, "\xFF\x88\x11"},       {Image::R8G8B8A8, "\xFF\x88\x11\x44"}, {Image::A8, "\x44"},
        {Image::A8R8G8B8, "\x44\xFF\x88\x11"}, {Image::R5G6B5, "\x22\xFC"},           {Image::A4R4G4B4, "\x81\x4F"},
        {Image::R4G4B4A4, "\x14\xF8"},         {Image::R8G8B8X8, "\xFF\x88\x11\xFF"}, {Image::B8G8R8, "(none)"},
        {Image::B8G8R8A8, "\x11\x88\xFF\x44"}, {Image::A8B8G8R8, "\x44\x11\x88\xFF"},
    };
    const auto source = filled(Color(0xFF, 0x88, 0x11, 0x44), Image::R8G8B8A8);
    for (const auto& [format, bytes] : layouts) {
        EXPECT_EQ(bytesOf(adoptRef(Image::create(source, format))), bytes) << format;
    }

    const auto opaque = filled(Color(1, 2, 3), Image::R8G8B8, 2);
    EXPECT_EQ(bytesOf(adoptRef(Image::create(opaque, Image::B8G8R8))), "\3\2\1\3\2\1");
    EXPECT_EQ(filled(ColorWhite, Image::R5G6B5)->getPixel(0, 0), Color(248, 252, 248));
    EXPECT_EQ(Image::create(filled(ColorWhite, Image::A8), Image::R8G8B8), nullptr);
}

TEST_F(Images, ResizeBilinearlyAndBlend) {
    const auto source = filled(ColorBlack, Image::R8G8B8A8, 2, 2);
    source->setPixel(1, 1, Color(200, 100, 7));
    const auto larger = adoptRef(Image::create(source, Image::R8G8B8, 4, 4));
    EXPECT_EQ(larger->getPixel(1, 1), Color(50, 25, 1));
    EXPECT_EQ(larger->getPixel(3, 3), Color(200, 100, 7));

    const auto white = filled(ColorWhite, Image::R8G8B8A8, 3, 3);
    EXPECT_EQ(bytesOf(adoptRef(Image::create(white, Image::R8G8B8A8, 17, 17))), std::string(17 * 17 * 4, '\xFF'));

    source->blend(white);
    EXPECT_EQ(source->getPixel(0, 0), ColorBlack);
    source->blend(filled(ColorWhite, Image::R8G8B8, 2, 2));
    EXPECT_EQ(source->getPixel(0, 0), Color(254, 254, 254));
}

TEST_F(Images, TheRawFormReadsBackAndIsChecked) {
    MemoryStream stream;
    filled(Color(1, 2, 3), Image::R8G8B8, 2)->serializeTo(&stream);
    const std::string raw(stream.view());
    EXPECT_EQ(raw, "KTIF\2\0\0\0\1\0\0\0\0\0\0\0\1\2\3\1\2\3"s);
    EXPECT_EQ(bytesOf(decoded(raw)), "\1\2\3\1\2\3");

    const std::string damaged[] = {
        raw.substr(0, 21),
        raw.substr(0, 10),
        "KTIF\1\0\0\0\1\0\0\0\x0B\0\0\0abcd"s,
        "KTIF\0\0\0\0\1\0\0\0\1\0\0\0abcd"s,
        "KTIF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\1\0\0\0abcd"s,
        "KTIF\0\0\1\0\0\0\1\0\1\0\0\0abcd"s,
    };
    for (const std::string& bytes : damaged) {
        EXPECT_TRUE(decoded(bytes).isNull()) << testing::PrintToString(bytes);
    }
}

TEST_F(Images, ASavedPNGIsFoundByNameAndComesBackPremultiplied) {
    const Path path(File::Root::Documents, "pin.png");
    ASSERT_EQ(filled(Color(255, 0, 0, 128), Image::R8G8B8A8, 3, 2)->save(path), ERROR_NONE);
    EXPECT_EQ(filled(ColorWhite, Image::A8)->save(path), ERROR_NOT_SUPPORTED);
    ArchiveManager::loadDirectory(File::Root::Documents, "");

    const auto image = adoptRef(Image::create("pin"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getFormat(), Image::R8G8B8A8);
    EXPECT_EQ(image->alpha_mode(), Image::Premultiplied);
    EXPECT_EQ(image->getPixel(2, 1), Color(128, 0, 0, 128));

    const std::string png = readFile("Documents/pin.png");
    EXPECT_TRUE(decoded(png.substr(0, png.size() / 2)).isNull());
}

TEST_F(Images, AJPEGIsDecodedOnAWorkerUnlessItIsCut) {
    const KTPlatform::ImageCodec::Pixels grey{
        .width = 64, .height = 64, .bytes = std::vector<uint8_t>(64 * 64 * 4, 90)};
    const std::string jpeg = KTPlatform::ImageCodec::encodeJPEG(grey, 90).value();
    ObjectRef<Image> image;
    std::thread([&] { image = decoded(jpeg); }).join();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getFormat(), Image::R8G8B8X8);
    EXPECT_NEAR(image->getPixel(63, 63).getG(), 90, 2);

    EXPECT_TRUE(decoded(jpeg.substr(0, jpeg.size() - 20)).isNull());
    EXPECT_TRUE(decoded("<html>Not found</html>").isNull());
}

} // namespace
