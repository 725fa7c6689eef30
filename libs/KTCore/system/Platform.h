#pragma once

#include "KTCore/string/String.h"

namespace KTCore {

/// Adds the console delegate that writes to the terminal and opens the main run loop for calls.
int Platform_initialize();
/// Sends the console's information lines to this file instead of standard output; warnings and errors go to both it
/// and standard error. The file is replaced at the first line, its previous content kept beside it as "<path>.1", and
/// replaced again so whenever it grows past a few megabytes. An empty path, or a file that cannot be written, brings
/// the lines back to standard output. Call before the libraries start.
void Platform_setLogFile(const String& path);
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
