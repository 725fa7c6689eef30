#pragma once

#include "KTCore/config/Config.h"

#include <optional>
#include <string>

/// The enciphered configuration file, "config.enc".
namespace ConfigFile {

/// Null when the bytes cannot be deciphered or parsed, or a path that they set would leave its folder; then
/// `refusal`, when given, says which in words for the log. Logs nothing itself.
KTCore::ObjectRef<KTCore::Config> loadEncryptedConfig(KTCore::Stream& stream, std::string* refusal = nullptr);
/// The copy with the highest version in the mounted archives, the later mounted of equals; null when none is usable.
/// Each copy passed over is logged in one line.
KTCore::ObjectRef<KTCore::Config> loadConfig();
int version(const KTCore::Config& config);
/// The setting that names a path leaving the folder it belongs to, or nothing when every one stays inside.
std::optional<std::string> findEscapingPath(const KTCore::Config& config);
/// Keeps a downloaded copy for the next launch. A failure is logged and leaves the former one.
bool storeUpdate(KTCore::Stream& stream);

} // namespace ConfigFile
