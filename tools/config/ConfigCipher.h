#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The form of "config.enc": the configuration's XML in DES-ECB with PKCS#7 padding, under the key that the build was
/// given. It keeps the services' passwords from casual eyes, and no more than that.
namespace ConfigCipher {

std::string encipher(std::string_view xml);
/// The text up to its last ">"; nothing when the bytes are not enciphered XML.
std::optional<std::string> decipher(std::string_view bytes);

} // namespace ConfigCipher
