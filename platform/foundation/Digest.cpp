#include "foundation/Digest.h"

#include <openssl/evp.h>

namespace fnd {

namespace {

std::string digestHex(const EVP_MD* md, std::string_view bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out, &len, md, nullptr) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string text;
    text.reserve(len * 2);
    for (unsigned i = 0; i < len; ++i) {
        text += hex[out[i] >> 4];
        text += hex[out[i] & 15];
    }
    return text;
}

}  // namespace

std::string Digest::sha1Hex(std::string_view bytes) { return digestHex(EVP_sha1(), bytes); }

std::string Digest::md5Hex(std::string_view bytes) { return digestHex(EVP_md5(), bytes); }

}  // namespace fnd
