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

// The implementation of an algorithm, looked up in the providers once for the process: handing
// EVP_Digest a built-in EVP_MD (EVP_sha1()) makes it look the algorithm up again on every call,
// which costs more than hashing a short text.
const EVP_MD* fetchedDigest(const char* name) {
    // Never freed: kept until the process ends, as the providers keep theirs.
    return EVP_MD_fetch(nullptr, name, nullptr);
}

}  // namespace

std::string Digest::sha1Hex(std::string_view bytes) {
    static const EVP_MD* const sha1 = fetchedDigest("SHA1");
    return digestHex(sha1 ? sha1 : EVP_sha1(), bytes);
}

std::string Digest::md5Hex(std::string_view bytes) {
    static const EVP_MD* const md5 = fetchedDigest("MD5");
    return digestHex(md5 ? md5 : EVP_md5(), bytes);
}

}  // namespace fnd
