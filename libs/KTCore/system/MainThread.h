#pragma once

#include <functional>

namespace KTCore {

bool isMainThread();

/// On the main thread, calls the function at once. Elsewhere it is posted there, and with `wait` the
/// caller blocks until it has run. The call is dropped after shutdown, and a waiting one also while the
/// main thread is itself waiting for the caller to end.
void executeCallbackOnMainThread(void (*function)(long), long value, bool wait);
void executeCallbackOnMainThread(std::function<void()> function, bool wait = false);

/// Runs the function on a later pass of the main run loop, also when called on the main thread.
void postToMainThread(std::function<void()> function);

} // namespace KTCore
