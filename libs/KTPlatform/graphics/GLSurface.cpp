#include "KTPlatform/graphics/GLSurface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <mutex>
#include <vector>

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace KTPlatform {
namespace {

template <class Function>
Function entryPoint(const char* name) {
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}

/// The display and the loading context. They last as long as the process, so that a texture's name never comes to mean
/// another texture.
class Graphics {
public:
    static Graphics& instance() {
        static Graphics graphics;
        return graphics;
    }

    /// EGL_NO_CONTEXT when there is no driver.
    EGLContext createContext() const {
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        return m_isUsable ? eglCreateContext(m_display, EGL_NO_CONFIG_KHR, m_loadingContext, attributes)
                          : EGL_NO_CONTEXT;
    }

    void destroyContext(EGLContext context) const {
        makeCurrent(EGL_NO_CONTEXT);
        eglDestroyContext(m_display, context);
    }

    bool makeCurrent(EGLContext context) const {
        return eglGetCurrentContext() == context || eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    }

    void beginLoading() {
        m_loadingMutex.lock();
        m_contextBeforeLoading = eglGetCurrentContext();
        makeCurrent(m_loadingContext);
    }

    void endLoading() {
        glFinish();
        makeCurrent(m_contextBeforeLoading);
        m_loadingMutex.unlock();
    }

    const PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = entryPoint<PFNGLGENFRAMEBUFFERSOESPROC>("glGenFramebuffersOES");
    const PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers =
        entryPoint<PFNGLDELETEFRAMEBUFFERSOESPROC>("glDeleteFramebuffersOES");
    const PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = entryPoint<PFNGLBINDFRAMEBUFFEROESPROC>("glBindFramebufferOES");
    const PFNGLFRAMEBUFFERTEXTURE2DOESPROC attachTexture =
        entryPoint<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>("glFramebufferTexture2DOES");
    const PFNGLCHECKFRAMEBUFFERSTATUSOESPROC framebufferStatus =
        entryPoint<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>("glCheckFramebufferStatusOES");

private:
    Graphics() : m_display(eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)) {
        m_isUsable = eglInitialize(m_display, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_ES_API) && genFramebuffers &&
                     deleteFramebuffers && bindFramebuffer && attachTexture && framebufferStatus;
        m_loadingContext = createContext();
        m_isUsable = m_loadingContext != EGL_NO_CONTEXT;
    }

    EGLDisplay m_display;
    bool m_isUsable = false;
    EGLContext m_loadingContext = EGL_NO_CONTEXT;
    EGLContext m_contextBeforeLoading = EGL_NO_CONTEXT;
    std::mutex m_loadingMutex;
};

constexpr auto kOpaque = std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{0, 0, 0, 0xFF});

/// Exchanges two rows of pixels, which may be the same row, and gives them full alpha.
void swapOpaque(std::uint32_t* first, std::uint32_t* second, std::ptrdiff_t width) {
    for (std::ptrdiff_t column = 0; column < width; ++column) {
        const std::uint32_t pixel = first[column];
        first[column] = second[column] | kOpaque;
        second[column] = pixel | kOpaque;
    }
}

/// Copies a row of pixels and gives them full alpha.
void copyOpaque(const std::uint32_t* from, std::uint32_t* to, std::ptrdiff_t width) {
    for (std::ptrdiff_t column = 0; column < width; ++column) {
        to[column] = from[column] | kOpaque;
    }
}

/// Pixels that go into part of a wider picture are read this many rows at a time.
constexpr std::ptrdiff_t kRowsABand = 32;

class OffscreenSurface : public GLSurface {
public:
    explicit OffscreenSurface(EGLContext context) : m_context(context) {
        makeCurrent();
        m_graphics.genFramebuffers(1, &m_framebuffer);
        m_graphics.bindFramebuffer(GL_FRAMEBUFFER_OES, m_framebuffer);
        glGenTextures(1, &m_colourTexture);
    }

    ~OffscreenSurface() override {
        makeCurrent();
        // The framebuffer belongs to the state that the contexts share, which outlives this one.
        m_graphics.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
        m_graphics.deleteFramebuffers(1, &m_framebuffer);
        glDeleteTextures(1, &m_colourTexture);
        m_graphics.destroyContext(m_context);
    }

    int width() const override { return m_width; }
    int height() const override { return m_height; }

    bool resize(int width, int height) override {
        m_width = std::max(width, 1);
        m_height = std::max(height, 1);
        makeCurrent();
        glBindTexture(GL_TEXTURE_2D, m_colourTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, m_width, m_height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_graphics.attachTexture(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_colourTexture, 0);
        return m_graphics.framebufferStatus(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    }

    bool makeCurrent() final { return m_graphics.makeCurrent(m_context); }

    void flush() override {
        makeCurrent();
        glFlush();
    }

    void readPixels(std::uint8_t* pixels, std::ptrdiff_t bytesPerLine) override {
        makeCurrent();
        // OpenGL gives the bottom row first, and blending leaves alphas that mean nothing.
        const std::ptrdiff_t width = m_width;
        if (bytesPerLine == width * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t))) {
            glReadPixels(0, 0, m_width, m_height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels);
            auto* const words = reinterpret_cast<std::uint32_t*>(pixels);
            for (std::ptrdiff_t top = 0, bottom = m_height - 1; top <= bottom; ++top, --bottom) {
                swapOpaque(words + top * width, words + bottom * width, width);
            }
            return;
        }
        // This OpenGL packs the rows it gives, so rows that lie apart are read a band at a time into a small buffer,
        // kept for the next frame, and turned over from there.
        const std::ptrdiff_t bandRows = std::min<std::ptrdiff_t>(kRowsABand, m_height);
        m_band.resize(static_cast<size_t>(width * bandRows));
        for (std::ptrdiff_t bottom = 0; bottom < m_height; bottom += bandRows) {
            const std::ptrdiff_t rows = std::min(bandRows, m_height - bottom);
            glReadPixels(0, static_cast<GLint>(bottom), m_width, static_cast<GLsizei>(rows), GL_BGRA_EXT,
                         GL_UNSIGNED_BYTE, m_band.data());
            for (std::ptrdiff_t row = 0; row < rows; ++row) {
                const std::ptrdiff_t top = m_height - 1 - bottom - row;
                copyOpaque(m_band.data() + row * width, reinterpret_cast<std::uint32_t*>(pixels + top * bytesPerLine),
                           width);
            }
        }
    }

    bool takeError() override {
        makeCurrent();
        bool hasFailed = false;
        // OpenGL keeps one flag for each kind of error, and gives them one at a time.
        while (glGetError() != GL_NO_ERROR) {
            hasFailed = true;
        }
        return hasFailed;
    }

private:
    Graphics& m_graphics = Graphics::instance();
    EGLContext m_context;
    GLuint m_framebuffer = 0;
    GLuint m_colourTexture = 0;
    int m_width = 0;
    int m_height = 0;
    /// Some rows as OpenGL gives them, for pixels that go into part of a wider picture.
    std::vector<std::uint32_t> m_band;
};

} // namespace

std::unique_ptr<GLSurface> GLSurface::create(int width, int height) {
    const EGLContext context = Graphics::instance().createContext();
    if (context == EGL_NO_CONTEXT) {
        return nullptr;
    }
    auto surface = std::make_unique<OffscreenSurface>(context);
    return surface->resize(width, height) ? std::move(surface) : nullptr;
}

void GLSurface::beginLoading() {
    Graphics::instance().beginLoading();
}

void GLSurface::endLoading() {
    Graphics::instance().endLoading();
}

} // namespace KTPlatform

#if __has_feature(address_sanitizer)
/// The leak checker's record of the blocks that the OpenGL driver's libraries hold for each thread can point at nothing
/// once a thread that drew has ended, and following it would end the process; what they hold is not ours to check.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
