#include "KTRender3D/opengl/TextureUpload.h"

#include "KTRender3D/RenderManager.h"

#include <optional>

#include <GLES/gl.h>

namespace KTRender3D {
namespace {

using KTCore::Image;

struct PixelLayout {
    GLenum format;
    GLenum type;
};

std::optional<PixelLayout> layoutOf(Image::Format format) {
    switch (format) {
    case Image::R8G8B8:
        return PixelLayout{GL_RGB, GL_UNSIGNED_BYTE};
    case Image::R8G8B8A8:
    case Image::R8G8B8X8:
        return PixelLayout{GL_RGBA, GL_UNSIGNED_BYTE};
    case Image::R5G6B5:
        return PixelLayout{GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case Image::R4G4B4A4:
        return PixelLayout{GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    default:
        return std::nullopt;
    }
}

} // namespace

TextureName Texture_load(const unsigned char* pixels, int width, int height, TextureName existing, int level,
                         Image::Format format) {
    const std::optional<PixelLayout> layout = layoutOf(format);
    if (!layout) {
        return 0;
    }
    TextureName name = 0;
    RenderManager::withLoadingContext([&] {
        name = existing;
        if (!existing) {
            glGenTextures(1, &name);
        }
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(layout->format), width, height, 0, layout->format,
                     layout->type, pixels);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (glGetError() != GL_NO_ERROR) {
            if (!existing) {
                glDeleteTextures(1, &name);
            }
            name = 0;
        }
    });
    return name;
}

void Texture_destroy(TextureName name) {
    RenderManager::withLoadingContext([name] { glDeleteTextures(1, &name); });
}

} // namespace KTRender3D
