/*
 * Makes a throwaway certificate authority with OpenSSL and issues server certificates signed by
 * it, as PEM files in a given directory. The constructor creates the authority's key and
 * self-signed certificate, keeps both in memory for later signing and writes out only the
 * certificate. Each issued server gets a new key of its own. The directory must exist already, as
 * opening a file does not create it.
 */
#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace zarv::test {

namespace {

// Shared by every authority in the process, so no two certificates made here carry the same serial
// number.
std::atomic<long> serial{1000};

// The context names issuer and subject because some values are worked out from them: "hash" from
// the subject's public key, "keyid" from the issuer's key identifier. The certificate's key must
// therefore be set first.
void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) throw std::runtime_error("bad extension " + value);
    // Adds a copy at the end of the list, so the extension is still ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A null issuer gives a self-signed certificate. The caller owns the result and frees it.
X509* makeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCA,
                      const std::string& subjectAltName) {
    X509* cert = X509_new();
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Starting an hour back keeps a small clock difference from making the certificate not yet
    // valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert;
    addExtension(cert, signer, NID_basic_constraints, isCA ? "critical,CA:TRUE" : "critical,CA:FALSE");
    addExtension(cert, signer, NID_key_usage, isCA ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment");
    addExtension(cert, signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        addExtension(cert, signer, NID_authority_key_identifier, "keyid");
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    }
    if (!subjectAltName.empty()) addExtension(cert, signer, NID_subject_alt_name, subjectAltName);
    // Signing comes last because the signature covers all the fields and extensions set above.
    X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
}

void writeCertificate(const std::filesystem::path& path, X509* cert) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    PEM_write_X509(f, cert);
    std::fclose(f);
}

void writeKey(const std::filesystem::path& path, EVP_PKEY* key) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
}

}  // namespace

struct TestCertificateAuthority::Keys {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // Freeing null does nothing, so this also works when only some of the members were set.
    ~Keys() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TestCertificateAuthority::TestCertificateAuthority(std::filesystem::path dir)
    : dir_(std::move(dir)), caPath_(dir_ / "test-ca.pem"), keys_(std::make_unique<Keys>()) {
    keys_->key = EVP_EC_gen("P-256");
    keys_->cert = makeCertificate(keys_->key, "Zarv Test CA", nullptr, nullptr, true, "");
    writeCertificate(caPath_, keys_->cert);
}

// Defined here because destroying the unique_ptr needs the complete Keys type.
TestCertificateAuthority::~TestCertificateAuthority() = default;

TestCertificateAuthority::ServerFiles TestCertificateAuthority::issueServer(const std::string& name,
                                                                           const std::string& subjectAltName) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = makeCertificate(key, name, keys_->cert, keys_->key, false, subjectAltName);
    // The files are named after the server, so issuing the same name again in this directory
    // overwrites the earlier pair.
    ServerFiles files{dir_ / (name + "-cert.pem"), dir_ / (name + "-key.pem")};
    writeCertificate(files.certificate, cert);
    writeKey(files.privateKey, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return files;
}

}  // namespace zarv::test
