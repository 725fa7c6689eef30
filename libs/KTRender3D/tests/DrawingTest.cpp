#include "KTPlatform/Allocator.h"
#include "KTRender3D/resources/Mesh.h"
#include "KTRender3D/tests/RenderFixture.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <thread>

namespace KTRender3D {
namespace {

using namespace KTCore;

MATCHER_P(LooksLike, expected, "") {
    *result_listener << "is " << arg.getR() << ' ' << arg.getG() << ' ' << arg.getB();
    return std::abs(arg.getR() - expected.getR()) <= 2 && std::abs(arg.getG() - expected.getG()) <= 2 &&
           std::abs(arg.getB() - expected.getB()) <= 2;
}

class Drawing : public RenderFixture {
protected:
    /// Draws a frame on blue, in pixels.
    void frame(const std::function<void()>& record, RenderContext* target = nullptr) {
        vertices->clear();
        commands->beginFrame();
        commands->clear(ColorBlue);
        commands->setOrthographic(0, 0, kSide, kSide, -KTXC_100, KTXC_100);
        record();
        commands->endFrame();
        (target ? target : context.get())->execute(commands);
    }

    /// Its corners run clockwise.
    void square(float left, float top, float side, unsigned flags = 0) {
        const int first = vertices->getCount();
        for (const Vector2f corner : {Vector2f(0, 0), {1, 0}, {1, 1}, {0, 1}}) {
            vertices->add({left + corner.x * side, top + corner.y * side, 0}, corner);
        }
        commands->drawPrimatives(PRIMATIVE_TRIANGLE_FAN, vertices, nullptr, first, 2, flags);
    }

    ObjectRef<Texture> texture(Image* picture) { return adoptRef(Texture::create(context->assets(), picture)); }
    Color pixel(int x, int y) const { return view->picture()->getPixel(x, y); }

    ObjectRef<CommandBuffer> commands = adoptRef(CommandBuffer::create());
    ObjectRef<VertexBuffer> vertices =
        adoptRef(VertexBuffer::create(100, VertexBuffer::Position | VertexBuffer::TextureCoordinate));
};

TEST_F(Drawing, AFrameKeepsItsFingerprintUntilWhatItWouldShowChanges) {
    const auto red = texture(image(ColorRed, 8, 8));
    const auto record = [&](Color color, Texture* named) {
        frame([&] {
            commands->pushColor(color);
            commands->bindTexture(named);
            square(0, 0, 16);
            commands->popColor();
        });
        return commands->fingerprint();
    };
    const uint64_t first = record(ColorWhite, red);
    EXPECT_EQ(record(ColorWhite, red), first);
    EXPECT_NE(record(ColorGreen, red), first);
    EXPECT_NE(record(ColorWhite, nullptr), first);
    // The same texture with new pixels.
    red->loadImage(image(ColorGreen, 8, 8));
    EXPECT_NE(record(ColorWhite, red), first);
}

TEST_F(Drawing, ColoursBlendCullAndStayInsideTheScissorWithYDownwards) {
    frame([&] {
        commands->pushColor(Color(255, 0, 0, 128));
        square(0, 0, 16);
        commands->popColor();
        square(16, 0, 16, DRAW_CULL_BACK);
        square(32, 0, 16, DRAW_CULL_FRONT);
        commands->add(Command::SetScissor{.left = 40, .right = 2000, .top = 40, .bottom = 50});
        square(0, 0, kSide);
        commands->add(Command::ClearScissor{});
    });
    EXPECT_THAT(pixel(8, 8), LooksLike(Color(128, 0, 127)));
    EXPECT_THAT(pixel(24, 8), LooksLike(ColorWhite));
    EXPECT_THAT(pixel(40, 8), LooksLike(ColorBlue));
    EXPECT_THAT(pixel(63, 45), LooksLike(ColorWhite));
    EXPECT_THAT(pixel(63, 55), LooksLike(ColorBlue));
    EXPECT_THAT(pixel(8, 56), LooksLike(ColorBlue));
}

TEST_F(Drawing, AnOddSizedImageIsPaddedAndPremultipliedAlphaBlendsOnce) {
    const auto picture = image(Color(128, 0, 0, 128), 100, 60);
    picture->set_alpha_mode(Image::Premultiplied);
    const auto red = texture(picture);
    EXPECT_EQ(red->getSizeRatio(), Vector2x(KTX_FTOX(0.78125f), KTX_FTOX(0.9375f)));

    frame([&] {
        commands->bindTexture(red);
        square(0, 0, kSide);
    });
    EXPECT_THAT(pixel(48, 58), LooksLike(Color(128, 0, 127)));
    EXPECT_THAT(pixel(52, 58), LooksLike(ColorBlue));
}

TEST_F(Drawing, AMaterialGlowsAndDoesNotOutlastItsUnbinding) {
    image(ColorRed, 4, 4)->save({File::Root::Home, "road.png"});
    image(ColorGreen, 4, 4)->save({File::Root::Home, "glow.png"});
    using namespace std::string_literals;
    writeFile("shaders/lit.bin", "\1\4\0road\0\0\4\0glow"s);
    const auto lit = load<Shader>("lit");

    frame([&] {
        commands->bindShader(lit);
        square(0, 0, 16);
        commands->bindTexture(nullptr);
        square(16, 0, 16);
        commands->bindTexture(lit->baseTexture());
        commands->bindShader(nullptr);
        square(32, 0, 16);
    });
    EXPECT_THAT(pixel(8, 8), LooksLike(ColorYellow));
    EXPECT_THAT(pixel(24, 8), LooksLike(ColorWhite));
    EXPECT_THAT(pixel(40, 8), LooksLike(ColorWhite));
}

TEST_F(Drawing, ASettingAlreadyInForceIsNotRecordedAgain) {
    const auto recorded = [&](const std::function<void()>& record) {
        const int before = commands->getCount();
        record();
        return commands->getCount() - before;
    };
    const auto red = texture(image(ColorRed, 4, 4));
    const auto material = makeRef<Shader>(red.get());

    // White and the three textures off.
    EXPECT_EQ(commands->getCount(), 4);
    EXPECT_EQ(recorded([&] { commands->beginFrame(); }), 1);
    EXPECT_EQ(recorded([&] {
                  square(0, 0, 1);
                  square(0, 0, 1);
              }),
              2);
    EXPECT_EQ(recorded([&] {
                  commands->pushColor(ColorRed);
                  square(0, 0, 1);
              }),
              2);
    commands->popColor();
    commands->popColor();
    EXPECT_EQ(commands->getColor(), ColorWhite);
    EXPECT_EQ(recorded([&] {
                  commands->bindTexture(red);
                  commands->bindTexture(red);
              }),
              1);
    EXPECT_EQ(recorded([&] {
                  commands->bindShader(material);
                  commands->bindShader(material);
              }),
              3);
    // The material's further textures stop first.
    EXPECT_EQ(recorded([&] { commands->bindTexture(red); }), 3);
    EXPECT_EQ(recorded([&] {
                  commands->setRenderState(RENDER_STATE_TEXTURE0, red.get());
                  commands->bindTexture(red);
              }),
              2);

    frame([&] {
        Matrix4f moved;
        moved.translate(kSide / 2, 0, 0);
        commands->matrixSet(moved);
        commands->matrixIdentity();
        square(0, 0, kSide / 4);
    });
    EXPECT_THAT(pixel(8, 8), LooksLike(ColorWhite));
    EXPECT_THAT(pixel(40, 8), LooksLike(ColorBlue));
}

TEST_F(Drawing, AShadowFallsAlongTheLightAndReplacesTheObject) {
    frame([&] {
        commands->add(Command::SetRenderStateValue{RENDER_STATE_LIGHT_DIRECTION, {KTXC_ONE, KTXC_ZERO, KTXC_ONE}});
        commands->setRenderState(RENDER_STATE_PLANAR_SHADOW, 1L);
        Matrix4f raised;
        raised.translate(0, 0, 32);
        commands->matrixSet(raised);
        square(32, 0, 16);
    });
    EXPECT_THAT(pixel(8, 8), LooksLike(Color(0, 0, 153)));
    EXPECT_THAT(pixel(40, 8), LooksLike(ColorBlue));
}

TEST_F(Drawing, TexturesFromAWorkerDrawInEveryViewAlsoWhenTheFirstHasGone) {
    const auto secondView = OffscreenView::create(kSide, kSide);
    const auto second = createContext(*secondView);
    for (const Color color : {ColorRed, ColorGreen}) {
        ObjectRef<Texture> uploaded;
        std::thread worker([&] { uploaded.consume(Texture::create(second->assets(), image(color, 8, 8).get())); });
        context.reset();
        worker.join();
        frame(
            [&] {
                commands->bindTexture(uploaded);
                square(0, 0, kSide);
            },
            second.get());
        EXPECT_THAT(secondView->picture()->getPixel(8, 8), LooksLike(color));
    }
}

TEST_F(Drawing, ATextureLeftOutOfFramesLetsGoOfItsPixelsAndMakesThemAgainWhenAFrameWantsIt) {
    int made = 0;
    bool canMake = true;
    const auto tile = adoptRef(Texture::create(context->assets(), [&]() -> ObjectRef<Image> {
        ++made;
        return canMake ? image(ColorRed, 8, 8) : nullptr;
    }));
    ASSERT_TRUE(tile);
    const std::uint64_t serial = tile->contentSerial();
    const auto draw = [&] {
        frame([&] {
            commands->bindTexture(tile);
            square(0, 0, kSide);
        });
        return pixel(8, 8);
    };
    const auto leaveOut = [&](int frames) {
        for (int left = 0; left < frames; ++left) {
            tile->leftOutOfFrame();
        }
    };

    // A frame that wants it in between starts the count again.
    leaveOut(Texture::kFramesLeftOutBeforeLettingGo - 1);
    EXPECT_TRUE(tile->prepareForFrame());
    leaveOut(Texture::kFramesLeftOutBeforeLettingGo - 1);
    EXPECT_FALSE(tile->hasLetGoOfPixels());
    EXPECT_EQ(made, 1);

    leaveOut(1);
    ASSERT_TRUE(tile->hasLetGoOfPixels());
    // What the driver still holds is a single empty texel, through which the frame's blue shows.
    EXPECT_THAT(draw(), LooksLike(ColorBlue));
    EXPECT_TRUE(tile->prepareForFrame());
    EXPECT_EQ(made, 2);
    EXPECT_THAT(draw(), LooksLike(ColorRed));
    EXPECT_EQ(tile->contentSerial(), serial);

    // A picture that cannot be made again is not drawn.
    canMake = false;
    leaveOut(Texture::kFramesLeftOutBeforeLettingGo);
    EXPECT_FALSE(tile->prepareForFrame());
    EXPECT_TRUE(tile->hasLetGoOfPixels());
}

TEST_F(Drawing, AnUploadThatCannotWorkGivesNoTexture) {
    EXPECT_FALSE(texture(image(ColorRed, 8, 8, Image::A8)));
    const auto survivor = texture(image(ColorRed, 8, 8));
    context->shutdown();
    EXPECT_FALSE(texture(image(ColorRed, 8, 8)));
}

TEST_F(Drawing, AnErrorOfTheDriverIsToldOnceAndTheSurfaceDrawsAgainAfterResizing) {
    frame([&] { commands->setRenderState(RENDER_STATE_LINE_WIDTH, -KTXC_ONE); });
    EXPECT_TRUE(view->takeError());
    EXPECT_FALSE(view->takeError());

    ASSERT_TRUE(view->resize(kSide, kSide));
    frame([&] { square(0, 0, kSide); });
    EXPECT_FALSE(view->takeError());
    EXPECT_THAT(pixel(8, 8), LooksLike(ColorWhite));
}

TEST_F(Drawing, AFrameHandedOverEarlyAndReadOnlyOntoTheScreenStaysThePictureThroughAResize) {
    frame([&] {
        square(0, 0, kSide / 2);
        commands->flush();
        square(kSide / 2, kSide / 2, kSide / 2);
    });
    const int bytesPerLine = kSide * KTCore::Image::getStride(KTCore::Image::B8G8R8A8);
    std::vector<uint8_t> screen(size_t{kSide} * bytesPerLine);
    view->readFrame(screen.data(), bytesPerLine);
    ASSERT_TRUE(view->resize(kSide / 2, kSide / 2));
    ASSERT_NE(view->picture(), nullptr);
    EXPECT_EQ(view->picture()->getWidth(), kSide);
    EXPECT_THAT(pixel(8, 8), LooksLike(ColorWhite));
    EXPECT_THAT(pixel(kSide - 8, kSide - 8), LooksLike(ColorWhite));
    EXPECT_THAT(pixel(kSide - 8, 8), LooksLike(ColorBlue));
}

TEST_F(Drawing, APictureKeptThroughAResizeGoesOnceANewFrameIsReadOntoTheScreen) {
    const int bytesPerLine = kSide * KTCore::Image::getStride(KTCore::Image::B8G8R8A8);
    std::vector<uint8_t> screen(size_t{kSide} * bytesPerLine);
    frame([&] { square(0, 0, kSide / 2); });
    view->readFrame(screen.data(), bytesPerLine);
    ASSERT_TRUE(view->resize(kSide / 2, kSide / 2));
    ASSERT_TRUE(view->holdsPicture());

    frame([&] {});
    view->readFrame(screen.data(), bytesPerLine);
    EXPECT_FALSE(view->holdsPicture());
    // Asked for again, it is the new frame.
    ASSERT_NE(view->picture(), nullptr);
    EXPECT_EQ(view->picture()->getWidth(), kSide / 2);
    EXPECT_THAT(pixel(8, 8), LooksLike(ColorBlue));
}

TEST_F(Drawing, AFrameReadIntoPartOfAWiderScreenFillsJustItsPlaceThere) {
    // Rows that do not split evenly into the bands in which they are read.
    constexpr int kHeight = kSide + 7;
    ASSERT_TRUE(view->resize(kSide, kHeight));
    frame([&] { square(0, 0, kSide / 2); });
    constexpr int kMargin = 3;
    constexpr uint8_t kUntouched = 0x11;
    const int bytesPerPixel = Image::getStride(Image::B8G8R8A8);
    const std::ptrdiff_t bytesPerLine = (kSide + 2 * kMargin) * bytesPerPixel;
    const std::ptrdiff_t rowBytes = kSide * bytesPerPixel;
    std::vector<uint8_t> screen(static_cast<size_t>((kHeight + 2) * bytesPerLine), kUntouched);
    uint8_t* const place = screen.data() + bytesPerLine + kMargin * bytesPerPixel;
    view->readFrame(place, bytesPerLine);

    const auto isUntouched = [&](const uint8_t* from, const uint8_t* to) {
        return std::all_of(from, to, [&](uint8_t byte) { return byte == kUntouched; });
    };
    // The picture is read as one block of rows, which is the form the screen's rows must match.
    const Image* picture = view->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_THAT(pixel(8, 8), LooksLike(ColorWhite));
    EXPECT_THAT(pixel(kSide - 8, kSide - 8), LooksLike(ColorBlue));
    EXPECT_TRUE(isUntouched(screen.data(), place));
    for (int row = 0; row < kHeight; ++row) {
        const uint8_t* line = place + row * bytesPerLine;
        EXPECT_TRUE(std::equal(line, line + rowBytes, picture->getBuffer() + row * rowBytes)) << row;
        EXPECT_TRUE(isUntouched(line + rowBytes, line + bytesPerLine)) << row;
    }
    EXPECT_TRUE(isUntouched(place + kHeight * bytesPerLine, screen.data() + screen.size()));
}

TEST_F(Drawing, TheBlocksOfTilesAndFramesGiveTheirMemoryBackWhenFreed) {
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer has an allocator of its own";
#endif
    constexpr size_t kFrameBytes = size_t{512} * 700 * 4;
    constexpr size_t kTileTextureBytes = size_t{256} * 256 * 2;
    constexpr int kTiles = 64;
    constexpr size_t kSmallBytes = 64;
    // As the programs that draw the map set it up.
    KTPlatform::Allocator::giveLargeBlocksPagesOfTheirOwn();
    // Once a large block has been freed, the allocator could carve the next ones from its heap, where the small blocks
    // made between them would hold the space when they are freed.
    std::free(std::malloc(kFrameBytes));
    const size_t keptBefore = mallinfo2().fordblks;
    std::vector<void*> tiles;
    std::vector<void*> smallBlocks;
    for (int tile = 0; tile < kTiles; ++tile) {
        tiles.push_back(std::malloc(kTileTextureBytes));
        smallBlocks.push_back(std::malloc(kSmallBytes));
    }
    std::for_each(tiles.begin(), tiles.end(), std::free);
    const size_t keptAfter = mallinfo2().fordblks;
    std::for_each(smallBlocks.begin(), smallBlocks.end(), std::free);
    EXPECT_LT(keptAfter, keptBefore + kTiles / 4 * kTileTextureBytes);
}

TEST_F(Drawing, APointProjectsToWhereItIsDrawn) {
    Matrix4f projection;
    RenderManager::getFrustumMatrix(-1, 1, -1, 1, 1, 100, &projection);
    Matrix4f modelview;
    modelview.translate(0, 0, -10);
    frame([&] {
        commands->add(Command::SetFrustum{-KTXC_ONE, KTXC_ONE, -KTXC_ONE, KTXC_ONE, KTXC_ONE, KTXC_100});
        commands->matrixSet(modelview);
        square(4, 4, 2);
    });
    const Vector3f centre = context->worldToScreen(Vector3f(5, 5, 0), projection, modelview);
    EXPECT_NEAR(centre.x, 48, 0.01);
    EXPECT_NEAR(centre.y, 16, 0.01);
    EXPECT_THAT(pixel(48, 16), LooksLike(ColorWhite));
    EXPECT_THAT(pixel(42, 16), LooksLike(ColorBlue));
}

} // namespace
} // namespace KTRender3D
