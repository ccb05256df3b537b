/*
 * Computes the 20-byte SHA-1 digest of a byte string with OpenSSL's one-shot EVP_Digest.
 */
#include <openssl/evp.h>

#include "platform/System.h"

namespace tq::platform {

std::array<uint8_t, 20> Sha1(std::string_view bytes) {
    std::array<uint8_t, 20> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr);
    return digest;
}

} // namespace tq::platform
