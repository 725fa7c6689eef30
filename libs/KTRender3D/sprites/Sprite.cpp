#include "KTRender3D/sprites/Sprite.h"

#include "KTCore/xml/XMLParser.h"

namespace KTRender3D {
namespace {

using KTCore::Bounds2f;
using KTCore::Bounds2i;
using KTCore::Image;
using KTCore::String;
using KTCore::Vector2f;

enum Axis { X, Y };

class DescriptionParser : public KTCore::XMLParser {
public:
    SpriteDescription description;

private:
    enum Element { Ignored = kDocument + 1, Root };

    int onStartElement(const char* name, const KTCore::Dictionary& attributes, int parent) override {
        if (parent == Root && String::icmp(name, "texture") == 0) {
            description.readTexture(attributes);
        } else if (parent == Root && String::icmp(name, "ninepatch") == 0 && attributes.getBool("auto")) {
            description.readNinePatch(attributes);
        }
        return parent == kDocument && String::icmp(name, "sprite") == 0 ? Root : Ignored;
    }
};

Vector2f sizeOf(const Bounds2i& box) {
    return {float(box.width()), float(box.height())};
}

/// Slightly inside the pixels' edges, so that filtering takes nothing from their neighbours.
Bounds2f textureBox(const Texture& texture, const Bounds2i& box) {
    constexpr float kInsetPixels = 0.4f;
    const float perColumn = KTX_XTOF(texture.getSizeRatio().x) / float(texture.getWidth());
    const float perRow = KTX_XTOF(texture.getSizeRatio().y) / float(texture.getHeight());
    return {{perColumn * (float(box.min.x) + kInsetPixels), perRow * (float(box.min.y) + kInsetPixels)},
            {perColumn * (float(box.max.x) - kInsetPixels), perRow * (float(box.max.y) - kInsetPixels)}};
}

struct Span {
    int begin;
    int end;
};

/// The first marked run along `axis` beside the picture, in the guide row or column `guide`.
Span markedRun(const Image& image, const Bounds2i& picture, Axis axis, int guide) {
    const auto isMarked = [&](int at) {
        return (axis == X ? image.getPixel(at, guide) : image.getPixel(guide, at)).getR() == 0;
    };
    Span run{picture.min[axis], 0};
    while (run.begin < picture.max[axis] && !isMarked(run.begin)) {
        ++run.begin;
    }
    run.end = run.begin;
    while (run.end < picture.max[axis] && isMarked(run.end)) {
        ++run.end;
    }
    return run;
}

enum Third { Near, Middle, Far };

Sprite::NinePatch readNinePatch(const Image& image, const Texture& texture, const Bounds2i& picture, bool isHollow) {
    constexpr Third kOrder[][2] = {{Near, Near},  {Far, Near},    {Middle, Near}, {Near, Far},     {Far, Far},
                                   {Middle, Far}, {Near, Middle}, {Far, Middle},  {Middle, Middle}};
    Sprite::NinePatch ninePatch;
    std::array<int, 4> cuts[2];
    for (const Axis axis : {X, Y}) {
        const Axis across = axis == X ? Y : X;
        const Span stretch = markedRun(image, picture, axis, picture.min[across] - 1);
        cuts[axis] = {picture.min[axis], stretch.begin, stretch.end, picture.max[axis]};

        Span content = markedRun(image, picture, axis, picture.max[across]);
        if (content.begin == content.end) {
            content = {picture.min[axis], picture.max[axis]};
        }
        ninePatch.contentOffset[axis] = float(content.begin - picture.min[axis]);
        ninePatch.contentSize[axis] = float(content.end - content.begin);
    }

    for (const auto& thirds : kOrder) {
        Sprite::NinePatch::Patch& patch = ninePatch.patches.emplace_back();
        Bounds2i box;
        for (const Axis axis : {X, Y}) {
            box.min[axis] = cuts[axis][thirds[axis]];
            box.max[axis] = cuts[axis][thirds[axis] + 1];
            if (thirds[axis] == Middle) {
                patch.offset[axis] = float(box.min[axis] - picture.min[axis]);
                patch.stretchMargin[axis] = float(picture.size(axis) - box.size(axis));
            } else if (box.max[axis] == picture.max[axis]) {
                patch.offset[axis] = float(-box.size(axis));
            }
        }
        patch.textureBox = textureBox(texture, box);
        patch.size = sizeOf(box);
    }
    if (isHollow) {
        ninePatch.patches.pop_back();
    }
    return ninePatch;
}

} // namespace

bool Sprite::load(KTCore::Stream* stream, int mode) {
    return mode == LoadImage ? load_image(stream) : mode == LoadXML && load_xml(stream);
}

bool Sprite::load_image(KTCore::Stream* stream) {
    if (!m_texture.consume(Texture::create(assets(), stream))) {
        return false;
    }
    m_size = {float(m_texture->getWidth()), float(m_texture->getHeight())};
    m_textureBox.max = {KTX_XTOF(m_texture->getSizeRatio().x), KTX_XTOF(m_texture->getSizeRatio().y)};
    return true;
}

bool Sprite::load_xml(KTCore::Stream* stream) {
    DescriptionParser parser;
    parser.description.imageName = name();
    if (!parser.parse(stream, name())) {
        return false;
    }
    const char* imageName = parser.description.imageName.c_str();
    const auto image = KTCore::adoptRef(Image::create(imageName));
    if (!image) {
        parser.reportError("%s: failed to load texture", imageName);
        return false;
    }
    if (!m_texture.consume(Texture::create(assets(), image.get()))) {
        parser.reportError("%s: failed to create texture", imageName);
        return false;
    }

    const Bounds2i whole({0, 0}, {image->getWidth(), image->getHeight()});
    Bounds2i picture = parser.description.rectangle.isZero() ? whole : parser.description.rectangle;
    if (parser.description.hasGuides) {
        const bool isInsideImage = whole.contains(picture);
        picture.inflate(-1, -1);
        if (!isInsideImage || picture.width() <= 0 || picture.height() <= 0) {
            parser.reportError("%s: the nine-patch is empty or lies outside the image", imageName);
            return false;
        }
        m_ninePatch = readNinePatch(*image, *m_texture, picture, parser.description.isHollow);
    }
    m_textureBox = textureBox(*m_texture, picture);
    m_size = sizeOf(picture);
    return true;
}

} // namespace KTRender3D
