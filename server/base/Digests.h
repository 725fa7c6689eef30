#pragma once

#include <string>
#include <string_view>

/// Digests and secrets. All of them are raw bytes unless the name says otherwise.
namespace Services {

std::string md5(std::string_view bytes);
std::string sha1(std::string_view bytes);
std::string sha256(std::string_view bytes);
/// PBKDF2 with SHA-256.
std::string passwordHash(std::string_view password, std::string_view salt, unsigned rounds);
/// Takes as long wherever the two differ.
bool sameSecret(std::string_view a, std::string_view b);
/// An unguessable text of hexadecimal digits.
std::string randomToken();

std::string hexadecimal(std::string_view bytes);
std::string base64(std::string_view bytes);
/// Empty for a text that is not in base 64.
std::string fromBase64(std::string_view text);

} // namespace Services
