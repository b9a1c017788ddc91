/*
 * Makes a 2048-bit RSA key pair through OpenSSL the first time either half is asked for, and keeps
 * both as text. Each getter locks, calls make() and returns a copy, so both halves come from the
 * same pair whichever is asked for first.
 */
#include "PaymentKeys.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <stdexcept>

namespace demo {

namespace {

std::string bioText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// The lines between the marker lines of a PEM text, joined by '\n'.
std::string pemBody(const std::string& pem) {
    // Blank lines and lines starting with five dashes are skipped; the newline goes before each
    // line but the first, so the result does not end in one.
    std::string body;
    size_t pos = 0;
    while (pos < pem.size()) {
        size_t end = pem.find('\n', pos);
        if (end == std::string::npos) end = pem.size();
        const std::string line = pem.substr(pos, end - pos);
        if (!line.empty() && line.rfind("-----", 0) != 0) body += (body.empty() ? "" : "\n") + line;
        pos = end + 1;
    }
    return body;
}

}  // namespace

PaymentKeys::PaymentKeys() = default;
PaymentKeys::~PaymentKeys() = default;

// Callers hold mutex_, which is not recursive, so it is not locked here; a filled privateBody_
// means the pair is made.
void PaymentKeys::make() {
    if (!privateBody_.empty()) return;
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key) throw std::runtime_error("demo server: cannot make an RSA key");
    BIO* priv = BIO_new(BIO_s_mem());
    BIO* pub = BIO_new(BIO_s_mem());
    // PKCS #8 ("BEGIN PRIVATE KEY"), unencrypted.
    PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_PUBKEY(pub, key);
    privateBody_ = pemBody(bioText(priv));
    publicPem_ = bioText(pub);
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(key);
}

std::string PaymentKeys::privateKeyBody() {
    std::lock_guard lock(mutex_);
    make();
    return privateBody_;
}

std::string PaymentKeys::publicKeyPem() {
    std::lock_guard lock(mutex_);
    make();
    return publicPem_;
}

}  // namespace demo
