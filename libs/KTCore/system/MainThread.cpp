#include "KTCore/system/MainThread.h"

#include "KTPlatform/RunLoop.h"

namespace KTCore {

bool isMainThread() {
    return KTPlatform::RunLoop::isMainThread();
}

void executeCallbackOnMainThread(void (*function)(long), long value, bool wait) {
    executeCallbackOnMainThread([function, value] { function(value); }, wait);
}

void executeCallbackOnMainThread(std::function<void()> function, bool wait) {
    if (wait || isMainThread()) {
        KTPlatform::RunLoop::callAndWait(std::move(function));
    } else {
        postToMainThread(std::move(function));
    }
}

void postToMainThread(std::function<void()> function) {
    KTPlatform::RunLoop::post(std::move(function));
}

} // namespace KTCore
