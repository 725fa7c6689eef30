#include "KTRender3D/OffscreenView.h"

#include "KTCore/system/Console.h"

namespace KTRender3D {

using KTCore::Image;

std::unique_ptr<OffscreenView> OffscreenView::create(int width, int height) {
    auto surface = KTPlatform::GLSurface::create(width, height);
    return std::unique_ptr<OffscreenView>(surface ? new OffscreenView(std::move(surface)) : nullptr);
}

bool OffscreenView::resize(int width, int height) {
    // The last frame may have gone only to the screen so far; the picture keeps it while there is no new one.
    picture();
    m_hasFrame = false;
    return m_surface->resize(width, height);
}

KTCore::Image* OffscreenView::picture() {
    if (!m_hasFrame || m_isPictureRead) {
        return m_picture;
    }
    if (!m_picture || m_picture->getWidth() != width() || m_picture->getHeight() != height()) {
        m_picture.consume(Image::create(KTCore::ColorBlack, width(), height(), Image::B8G8R8A8));
    }
    if (m_picture) {
        m_surface->readPixels(m_picture->getBuffer(), m_picture->getWidth() * Image::getStride(Image::B8G8R8A8));
        m_isPictureRead = true;
    }
    return m_picture;
}

void OffscreenView::readFrame(std::uint8_t* pixels, std::ptrdiff_t bytesPerLine) {
    m_surface->readPixels(pixels, bytesPerLine);
    m_picture.null();
    m_isPictureRead = false;
}

void OffscreenView::beginFrame() {
    setCurrentContext();
}

void OffscreenView::endFrame() {
    m_surface->flush();
    m_hasFrame = true;
    m_isPictureRead = false;
}

void OffscreenView::setCurrentContext() {
    if (!m_surface->makeCurrent()) {
        KTCore::Console::printError("KTRender3D", "Failed to set current context %p in %s",
                                    static_cast<void*>(m_surface.get()), __func__);
    }
}

void OffscreenView::loadingBegin() {
    KTPlatform::GLSurface::beginLoading();
}

void OffscreenView::loadingEnd() {
    KTPlatform::GLSurface::endLoading();
}

KTCore::Vector2f OffscreenView::EAGLSurfaceSize() const {
    return {static_cast<float>(m_surface->width()), static_cast<float>(m_surface->height())};
}

} // namespace KTRender3D
