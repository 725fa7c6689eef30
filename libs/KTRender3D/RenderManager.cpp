#include "KTRender3D/RenderManager.h"

#include "KTCore/Errors.h"
#include "KTRender3D/opengl/OpenGLDriver.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace KTRender3D {
namespace {

/// The mutex is never held while waiting for a driver's, which a frame may hold when it comes here.
struct Registry {
    std::mutex mutex;
    std::condition_variable uploadEnded;
    std::vector<RenderContext*> contexts;
    std::multiset<RenderContext*> uploading;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

int RenderManager::createRenderContext(OpenGLIPhoneAdapter* view, RenderContext** context) {
    *context = nullptr;
    if (!view) {
        return KTCore::ERROR_FAILED;
    }
    *context = new RenderContext(*view);
    const std::lock_guard lock(registry().mutex);
    registry().contexts.push_back(*context);
    return KTCore::ERROR_NONE;
}

void RenderManager::removeRenderContext(RenderContext* context) {
    std::unique_lock lock(registry().mutex);
    std::erase(registry().contexts, context);
    registry().uploadEnded.wait(lock, [context] { return !registry().uploading.contains(context); });
}

OpenGLDriver* RenderManager::getDriverContextForLoading() {
    const std::lock_guard lock(registry().mutex);
    return registry().contexts.empty() ? nullptr : registry().contexts.front()->driver();
}

void RenderManager::withLoadingContext(const std::function<void()>& work) {
    std::unique_lock lock(registry().mutex);
    if (registry().contexts.empty()) {
        return;
    }
    const auto upload = registry().uploading.insert(registry().contexts.front());
    OpenGLDriver* driver = (*upload)->driver();
    lock.unlock();

    driver->beginTextureLoad();
    work();
    driver->endTextureLoad();

    lock.lock();
    registry().uploading.erase(upload);
    registry().uploadEnded.notify_all();
}

void RenderManager::getFrustumMatrix(float left, float right, float bottom, float top, float near, float far,
                                     KTCore::Matrix4f* matrix) {
    const float width = right - left;
    const float height = top - bottom;
    const float depth = far - near;
    // clang-format off
    *matrix = {2 * near / width,       0,                       0,                       0,
               0,                      2 * near / height,       0,                       0,
               (right + left) / width, (top + bottom) / height, -(far + near) / depth,   -1,
               0,                      0,                       -2 * far * near / depth, 0};
    // clang-format on
}

void RenderManager::getOrthographicMatrix(float left, float right, float bottom, float top, float near, float far,
                                          KTCore::Matrix4f* matrix) {
    const float width = right - left;
    const float height = top - bottom;
    const float depth = far - near;
    // clang-format off
    *matrix = {2 / width,               0,                        0,                     0,
               0,                       2 / height,               0,                     0,
               0,                       0,                        -2 / depth,            0,
               -(right + left) / width, -(top + bottom) / height, -(far + near) / depth, 1};
    // clang-format on
}

} // namespace KTRender3D
