#pragma once

#include "KTCore/string/String.h"

namespace KTCore {

/// Adds the console delegate that writes to standard output and opens the main run loop for calls.
int Platform_initialize();
/// Closes the main run loop to calls, so that no thread goes on waiting for it.
void Platform_shutdown();

/// A new random UUID: 36 characters, upper-case.
String createUUID();
/// The random identifier of this installation.
String getDeviceUUID();
/// The version number and the build information, such as "2.1 (Build 7)".
String getVersionString();
String getBundleVersionNumberString();

} // namespace KTCore
