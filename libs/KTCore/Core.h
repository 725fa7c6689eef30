#pragma once

#include "KTCore/string/String.h"

namespace KTCore {

/// Starts the console, the task thread pool, the archives, the event hub and the string tables.
/// Call on the main thread before any other library is initialised. Objects, strings, containers,
/// conversions and threads work without it.
bool initialize();

/// Stops what initialize() started, after every other library has been shut down. Calls still
/// waiting for the main thread are dropped, and the threads that wait for them go on.
void shutdown();

/// The platform name and getVersionString(), as logs and reports carry it.
String getVerboseVersionString();

} // namespace KTCore
