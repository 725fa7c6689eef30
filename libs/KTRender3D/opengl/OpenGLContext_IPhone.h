#pragma once

#include "KTCore/image/Image.h"
#include "KTRender3D/OpenGLIPhoneAdapter.h"

#include <mutex>

namespace KTRender3D {

/// A driver's link to its view. It keeps the view's frames and texture uploads apart: each waits for the other,
/// except on one thread.
class OpenGLContext_IPhone {
public:
    explicit OpenGLContext_IPhone(OpenGLIPhoneAdapter& view) : m_view(view) {}

    void beginFrame() {
        m_mutex.lock();
        m_view.beginFrame();
    }

    void endFrame() {
        m_view.endFrame();
        m_mutex.unlock();
    }

    void beginTextureLoad() {
        m_mutex.lock();
        m_view.loadingBegin();
    }

    void endTextureLoad() {
        m_view.loadingEnd();
        m_mutex.unlock();
    }

    void makeCurrent() { m_view.setCurrentContext(); }

    KTCore::Vector2i getWindowSize() const {
        const KTCore::Vector2f size = m_view.EAGLSurfaceSize();
        return {KTCore::truncateToInt32(size.x), KTCore::truncateToInt32(size.y)};
    }

    static KTCore::Image::Format getWindowFormat() { return KTCore::Image::R8G8B8; }

private:
    OpenGLIPhoneAdapter& m_view;
    std::recursive_mutex m_mutex;
};

} // namespace KTRender3D
