#pragma once

#include <functional>

namespace KTUI {

/// Runs Qt's event loop with the run loop inside it, until `isDone` says so after a pass, or SIGINT, SIGTERM or SIGHUP
/// comes. `start` is called first, when those signals are already being caught. Such a signal that comes again within
/// a moment of the first is let go, so that the program saves before it ends; a later one ends the process at once.
void runDesktopLoop(const std::function<void()>& start, const std::function<bool()>& isDone);

} // namespace KTUI
