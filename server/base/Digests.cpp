#include "server/base/Digests.h"

#include "server/base/Text.h"

#include <nettle/base64.h>
#include <nettle/memops.h>
#include <nettle/nettle-meta.h>
#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace Services {
namespace {

constexpr size_t kTokenBytes = 16;

const uint8_t* bytesOf(std::string_view text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

uint8_t* bytesOf(std::string& text) {
    return reinterpret_cast<uint8_t*>(text.data());
}

std::string digest(const nettle_hash& algorithm, std::string_view bytes) {
    std::vector<uint8_t> context(algorithm.context_size);
    std::string result(algorithm.digest_size, '\0');
    algorithm.init(context.data());
    algorithm.update(context.data(), bytes.size(), bytesOf(bytes));
    algorithm.digest(context.data(), result.size(), bytesOf(result));
    return result;
}

} // namespace

std::string md5(std::string_view bytes) {
    return digest(nettle_md5, bytes);
}

std::string sha1(std::string_view bytes) {
    return digest(nettle_sha1, bytes);
}

std::string sha256(std::string_view bytes) {
    return digest(nettle_sha256, bytes);
}

std::string passwordHash(std::string_view password, std::string_view salt, unsigned rounds) {
    std::string hash(SHA256_DIGEST_SIZE, '\0');
    pbkdf2_hmac_sha256(password.size(), bytesOf(password), rounds, salt.size(), bytesOf(salt), hash.size(),
                       bytesOf(hash));
    return hash;
}

bool sameSecret(std::string_view a, std::string_view b) {
    return a.size() == b.size() && memeql_sec(a.data(), b.data(), a.size());
}

std::string randomToken() {
    std::string bytes(kTokenBytes, '\0');
    if (getentropy(bytes.data(), bytes.size()) != 0) {
        throw std::runtime_error("the system gives no random numbers");
    }
    return hexadecimal(bytes);
}

std::string hexadecimal(std::string_view bytes) {
    std::string text;
    for (const unsigned char byte : bytes) {
        text += format("%02x", byte);
    }
    return text;
}

std::string base64(std::string_view bytes) {
    std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(text.data(), bytes.size(), bytesOf(bytes));
    return text;
}

std::string fromBase64(std::string_view text) {
    base64_decode_ctx context{};
    base64_decode_init(&context);
    std::string bytes(BASE64_DECODE_LENGTH(text.size()), '\0');
    size_t size = 0;
    const bool isValid = base64_decode_update(&context, &size, bytesOf(bytes), text.size(), text.data());
    bytes.resize(isValid ? size : 0);
    return bytes;
}

} // namespace Services
