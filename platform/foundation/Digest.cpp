#include "foundation/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace fnd {

namespace {

std::string digestBytesHex(const unsigned char* out, unsigned len) {
    static const char* hex = "0123456789abcdef";
    std::string text;
    text.reserve(len * 2);
    for (unsigned i = 0; i < len; ++i) {
        text += hex[out[i] >> 4];
        text += hex[out[i] & 15];
    }
    return text;
}

std::string digestHex(const EVP_MD* md, std::string_view bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out, &len, md, nullptr) != 1) return {};
    return digestBytesHex(out, len);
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

std::string Digest::hmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
              message.size(), out, &len))
        return {};
    return digestBytesHex(out, len);
}

}  // namespace fnd
