#pragma once

#include "KTCore/image/Image.h"

namespace KTRender3D {

/// OpenGL's name of a texture; 0 is none.
using TextureName = unsigned;

/// Uploads one level, of a new texture when `existing` is 0, on any thread. Returns the texture's name, or 0 when the
/// format or the size cannot be uploaded or no render context lives.
TextureName Texture_load(const unsigned char* pixels, int width, int height, TextureName existing, int level,
                         KTCore::Image::Format format);

/// Does nothing when no render context lives.
void Texture_destroy(TextureName name);

} // namespace KTRender3D
