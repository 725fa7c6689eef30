#pragma once

#include "KTCore/config/Config.h"

/// The enciphered configuration file, "config.enc".
namespace ConfigFile {

/// Null when the bytes cannot be deciphered or parsed.
KTCore::ObjectRef<KTCore::Config> loadEncryptedConfig(KTCore::Stream& stream);
/// The copy with the highest version in the mounted archives, the later mounted of equals; null when none is readable.
KTCore::ObjectRef<KTCore::Config> loadConfig();
int version(const KTCore::Config& config);
/// Keeps a downloaded copy for the next launch. A failure is logged and leaves the former one.
bool storeUpdate(KTCore::Stream& stream);

} // namespace ConfigFile
