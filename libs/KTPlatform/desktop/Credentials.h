#pragma once

#include <string>

/// Secrets by name: in the desktop's keyring when that is allowed and present, otherwise in a file below the
/// application's home that only its owner can read. Any thread may call.
namespace KTPlatform::Credentials {

/// Off at first. Leave it off for a home that the user chose, so that each home has its own account.
void setUsesKeyring(bool usesKeyring);

/// Empty when there is none.
std::string read(const std::string& name);
/// An empty secret erases the entry. False when nothing could be stored; the old secret then stays.
bool write(const std::string& name, const std::string& secret);

} // namespace KTPlatform::Credentials
