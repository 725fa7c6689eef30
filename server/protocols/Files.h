#pragma once

#include "server/http/Http.h"

#include <filesystem>

namespace Services {

/// The file of a name that a client gave. Throws HttpError 404 for anything but a plain file name.
std::filesystem::path fileIn(const std::filesystem::path& folder, const std::string& name);

/// Serves a file with what clients need to resume and to revalidate it. Throws HttpError 404 when it is not there.
Response fileResponse(const Request& request, const std::filesystem::path& file);

/// An unused name, starting with the date and time, in a folder that only the user can read. Creates the folder.
std::filesystem::path newFileIn(const std::filesystem::path& folder, const std::string& extension);

/// Removes what writes that were stopped part way, by a kill or a power cut, left in a folder, but not what another
/// run of the services on the same folder is writing now. Call before the folder is used.
void removeUnfinishedIn(const std::filesystem::path& folder);

/// The file appears whole or not at all. Throws std::system_error, which names the cause, when it cannot be written.
void writeFile(const std::filesystem::path& file, const std::string& contents);

} // namespace Services
