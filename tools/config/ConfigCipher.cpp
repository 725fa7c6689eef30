#include "tools/config/ConfigCipher.h"

#include <nettle/des.h>

namespace ConfigCipher {
namespace {

constexpr char kKey[] = VELM_CONFIG_KEY;
static_assert(sizeof(kKey) == DES_KEY_SIZE + 1, "VELM_CONFIG_KEY must be 8 bytes long");

std::string apply(decltype(des_encrypt) cipher, std::string blocks) {
    des_ctx context;
    des_set_key(&context, reinterpret_cast<const uint8_t*>(kKey));
    auto* bytes = reinterpret_cast<uint8_t*>(blocks.data());
    cipher(&context, blocks.size(), bytes, bytes);
    return blocks;
}

} // namespace

std::string encipher(std::string_view xml) {
    const size_t padding = DES_BLOCK_SIZE - xml.size() % DES_BLOCK_SIZE;
    return apply(des_encrypt, std::string(xml).append(padding, static_cast<char>(padding)));
}

std::optional<std::string> decipher(std::string_view bytes) {
    if (bytes.empty() || bytes.size() % DES_BLOCK_SIZE != 0) {
        return std::nullopt;
    }
    const std::string text = apply(des_decrypt, std::string(bytes));
    const auto padding = static_cast<unsigned char>(text.back());
    const size_t last = text.rfind('>');
    if (padding == 0 || padding > DES_BLOCK_SIZE || last == std::string::npos) {
        return std::nullopt;
    }
    return text.substr(0, last + 1);
}

} // namespace ConfigCipher
