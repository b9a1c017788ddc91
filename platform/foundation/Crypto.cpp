/*
 * Signs and checks messages with RSA and SHA-1 through OpenSSL, using its own Base64 coder at both
 * ends. Signing decodes the key text, parses it into a key object, wipes the decoded bytes and
 * returns the signature as Base64; verifying decodes the signature and loads the public key from
 * PEM. Key and digest handles sit in unique_ptrs, so early returns free them. Failures come back
 * as an empty string or false, without a reason.
 */
#include "foundation/Crypto.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cctype>
#include <memory>

namespace fnd {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Crypto::base64(std::string_view bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // One or two bytes may be left over; the missing low bits are zero. "M" becomes "TQ==" and
    // "Ma" becomes "TWE=".
    if (i + 1 == bytes.size()) {
        const uint32_t n = uint8_t(bytes[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

bool Crypto::base64Decode(std::string_view text, std::string& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0;
    for (unsigned char c : text) {
        if (std::isspace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = base64Value(c);
        // Once a '=' has been seen, only whitespace and further '=' may follow.
        if (v < 0 || padding > 0) {
            cleanse(out);
            return false;
        }
        // Old bits may fall off the top of acc, since only the lowest bits still count. For "TW"
        // the values 19 and 22 make 1238 with 12 bits; a shift by 4 gives 77, the letter M, and 4
        // bits wait for the next character.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return padding <= 2;
}

void Crypto::cleanse(std::string& secret) {
    // The bytes are wiped before clear(), which only sets the length to zero and would leave them
    // in the buffer.
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

std::string Crypto::rsaSha1SignBase64(std::string_view pkcs8Base64, std::string_view message) {
    std::string der;
    if (!base64Decode(pkcs8Base64, der) || der.empty()) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    Pkey key(d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der.size())));
    // The key object no longer needs the DER bytes, so they are wiped before any check can return
    // early.
    cleanse(der);
    // d2i_AutoPrivateKey also accepts other key types, such as EC, which are turned away here.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return {};

    MdCtx ctx(EVP_MD_CTX_new());
    size_t length = 0;
    // The first EVP_DigestSign call has no output buffer and only reports the largest signature
    // size. The second signs and sets length to the size really used.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
        return {};
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
        return {};
    signature.resize(length);
    return base64(signature);
}

bool Crypto::rsaSha1Verify(std::string_view publicKeyPem, std::string_view message, std::string_view signatureBase64) {
    std::string signature;
    if (!base64Decode(signatureBase64, signature)) return false;
    BIO* bio = BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size()));
    Pkey key(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    MdCtx ctx(EVP_MD_CTX_new());
    // Only 1 means a match: OpenSSL may report errors with negative values, which a plain truth
    // test would take for success.
    return key && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace fnd
