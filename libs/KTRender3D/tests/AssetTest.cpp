#include "KTCore/stream/MemoryStream.h"
#include "KTRender3D/fonts/BinPack.h"
#include "KTRender3D/fonts/Font.h"
#include "KTRender3D/resources/Mesh.h"
#include "KTRender3D/resources/VertexBuffer.h"
#include "KTRender3D/sprites/Sprite.h"
#include "KTRender3D/sprites/SpriteList.h"
#include "KTRender3D/tests/RenderFixture.h"

namespace KTRender3D {
namespace {

using namespace KTCore;
using Assets = RenderFixture;

const std::string kPoints = "# a comment\nusemtl red\nV 1 2 3\nv 4 0 0\nv 0 5 0\nvt 0.25 0.75\nvn 0 0 1\n";

TEST_F(Assets, AMeshTurnsToOurAxesAndSurvivesTheBinaryFormWholeOrNotAtAll) {
    writeFile("wedge.obj", kPoints + "f 1/1/1 2/1/1 3/1/1 1/1/1\n");
    MemoryStream binary;
    ASSERT_EQ(load<Mesh>("wedge")->serializeTo(&binary), 0);
    writeFile("copy.bin", binary.view());

    for (const char* name : {"wedge", "copy"}) {
        const Mesh::Surface& surface = load<Mesh>(name)->getSurface(0);
        EXPECT_EQ(surface.vertices->getXYZ(0), Vector3f(1, 2, -3));
        EXPECT_EQ(surface.vertices->getUV(0), Vector2f(0.25f, 0.25f));
        EXPECT_EQ(surface.vertices->getNormal(0), Vector3f(0, 0, -1));
        EXPECT_THAT(std::span(surface.indices->data(), surface.indices->getSize()), testing::ElementsAre(2, 1, 0));
        EXPECT_EQ(surface.material->baseTexture(), load<Texture>("white").get());
        EXPECT_EQ(load<Mesh>(name)->getBounds(), Bounds3f({0, 0, -3}, {4, 5, 0}));
    }
    for (size_t length = 0; length < binary.view().size(); ++length) {
        writeFile("cut.bin", binary.view().substr(0, length));
        EXPECT_FALSE(load<Mesh>("cut")) << length;
    }
}

TEST(VertexBuffer, AnEmptyBufferHasNoBoundsWhateverItHeldBefore) {
    const auto buffer = adoptRef(VertexBuffer::create(4, VertexBuffer::Position));
    EXPECT_EQ(buffer->bounds(), Bounds3f());
    buffer->add({1, 2, 3});
    buffer->add({-1, 5, 0});
    EXPECT_EQ(buffer->bounds(), Bounds3f({-1, 2, 0}, {1, 5, 3}));
    buffer->clear();
    EXPECT_EQ(buffer->bounds(), Bounds3f());
}

TEST_F(Assets, BadMeshesMaterialsAndSpritesDoNotLoad) {
    for (const char* face :
         {"", "f 1 2 3", "f 1/1/1 2/1/1 4/1/1", "f 1//1 2//1 3//1", "f -1/1/1 2/1/1 3/1/1", "f 1/1/1"}) {
        writeFile("bad.obj", kPoints + face);
        EXPECT_FALSE(load<Mesh>("bad")) << face;
    }

    MemoryStream cutMaterial(std::string_view("\1\4\0ro", 5));
    EXPECT_FALSE(Shader().load(&cutMaterial, Shader::LoadBinary));

    image(ColorWhite, 8, 8)->save({File::Root::Home, "small.png"});
    for (const char* text : {"<sprite>", R"(<sprite><texture name="absent"/></sprite>)",
                             R"(<sprite><texture name="small" w="1" h="8"/><ninepatch auto="true"/></sprite>)",
                             R"(<sprite><texture name="small" w="9" h="9"/><ninepatch auto="true"/></sprite>)"}) {
        writeFile("bad.xml", text);
        EXPECT_FALSE(load<Sprite>("bad")) << text;
    }
}

TEST_F(Assets, ASpriteShowsNoPaddingAndReadsItsNinePatchFromTheGuides) {
    const auto picture = image(ColorWhite, 12, 12);
    for (const int at : {4, 5}) {
        picture->setPixel(at, 0, ColorBlack);
        picture->setPixel(0, at, ColorBlack);
        picture->setPixel(at, 11, ColorBlack);
    }
    picture->save({File::Root::Home, "frame.png"});
    EXPECT_EQ(load<Sprite>("frame")->getTextureBox(), Bounds2f({0, 0}, {0.75f, 0.75f}));

    writeFile("box.xml", R"(<Sprite><texture name="frame"/><ninepatch auto="true" hollow="true"/></Sprite>)");
    const auto box = load<Sprite>("box");
    EXPECT_EQ(box->getSize(), Vector2f(10, 10));
    EXPECT_FLOAT_EQ(box->getTextureBox().min.x, 1.4f / 16);
    const Sprite::NinePatch& ninePatch = box->getNinePatch().value();
    EXPECT_EQ(ninePatch.contentOffset, Vector2f(3, 0));
    EXPECT_EQ(ninePatch.contentSize, Vector2f(2, 10));
    ASSERT_EQ(ninePatch.patches.size(), 8U);
    using testing::_;
    EXPECT_THAT(ninePatch.patches[1], testing::FieldsAre(_, Vector2f(0, 0), Vector2f(5, 3), Vector2f(-5, 0)));
    EXPECT_THAT(ninePatch.patches[5], testing::FieldsAre(_, Vector2f(8, 0), Vector2f(2, 5), Vector2f(3, -5)));
}

TEST_F(Assets, ASpriteListKeepsTheLastEntryOfEachName) {
    writeFile("sheet.xml", R"(<spritelist>
        <sprite name="ok"><texture name="old"/></sprite>
        <sprite name="ok"><ninepatch auto="true"/><texture x="2" y="4" w="16" h="8"/></sprite>
        <sprite name="bare"/></spritelist>)");
    const auto& entries = load<SpriteList>("sheet")->entries();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries.at("ok").imageName, "ok");
    EXPECT_EQ(entries.at("ok").rectangle, Bounds2i({2, 4}, {18, 12}));
    EXPECT_FALSE(entries.at("ok").hasGuides);

    writeFile("loose.xml", R"(<sheet><sprite name="ok"><texture/></sprite></sheet>)");
    EXPECT_THAT(load<SpriteList>("loose")->entries(), testing::IsEmpty());
}

TEST(BinPack, FillsTheTightestGapAndRefusesWhatDoesNotFit) {
    BinPack bin(100, 100);
    EXPECT_EQ(bin.insert(70, 40), Bounds2i({0, 0}, {70, 40}));
    EXPECT_EQ(bin.insert(30, 100), Bounds2i({70, 0}, {100, 100}));
    EXPECT_TRUE(bin.insert(71, 1).isZero());
    EXPECT_EQ(bin.insert(70, 60), Bounds2i({0, 40}, {70, 100}));
    EXPECT_TRUE(bin.insert(1, 1).isZero());
}

TEST_F(Assets, AFontIsBuiltOnceAndRebuiltWhenItsCacheIsDamaged) {
    const auto built = load<Font>("::a_Helvetica_1400_28_2");
    ASSERT_TRUE(built);
    EXPECT_EQ(built->getSize(), 18);
    EXPECT_GT(built->getGlyph('W').advance, built->getGlyph('i').advance);
    EXPECT_EQ(built->getGlyph(200).advance, 0);
    EXPECT_TRUE(built->getKerning().contains('V' * 65536 + 'A'));

    const auto page = adoptRef(Image::create(Path(File::Root::Caches, "fonts/Helvetica14_2_0_0.png")));
    const Vector2f middle = built->getGlyph('I').textureBox.center();
    EXPECT_GT(page->getPixel(int(middle.x * page->getWidth()), int(middle.y * page->getHeight())).getA(), 128);

    const char* const description = "Library/Caches/fonts/Helvetica14_2.dat";
    const std::string bytes = readFile(description);
    EXPECT_EQ(bytes.substr(0, 8), std::string("KTFN\x08\0\0\0", 8));
    const Testing::LogCapture log;
    const auto cached = load<Font>("::b_Helvetica_1400_20_2");
    EXPECT_EQ(cached->getGlyph('W'), built->getGlyph('W'));
    EXPECT_TRUE(cached->getPages().front()->hasMipMaps());
    EXPECT_THAT(log.text(), testing::Not(testing::HasSubstr("Kerning")));

    writeFile(description, bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(load<Font>("::c_Helvetica_1400_20_2")->getGlyph('W'), built->getGlyph('W'));
    EXPECT_EQ(readFile(description).size(), bytes.size());
}

TEST_F(Assets, AFontThatCannotBeDrawnOrNamesAPathDoesNotLoad) {
    for (const char* name : {"", "::f_Roboto_0_0", "::f_Roboto_1_0", "::f_Roboto_102400_0", "::f_../up_1400_4"}) {
        EXPECT_FALSE(load<Font>(name)) << name;
    }
}

} // namespace
} // namespace KTRender3D
