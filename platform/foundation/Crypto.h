#pragma once

#include <string>
#include <string_view>

namespace fnd {

// Signing and secret handling with OpenSSL's libcrypto.
class Crypto {
public:
    // An RSA signature (PKCS #1 v1.5 with SHA-1) over the bytes of message, Base64-encoded (standard
    // alphabet, padded, no line breaks). The key is the Base64 body of a PKCS #8 private key without
    // its marker lines; whitespace in it is ignored. Empty when the key cannot be read or signing
    // fails. Every copy of the key made here is wiped before returning.
    static std::string rsaSha1SignBase64(std::string_view pkcs8Base64, std::string_view message);
    // Whether a Base64 RSA-SHA1 signature of message verifies with a PEM public key.
    static bool rsaSha1Verify(std::string_view publicKeyPem, std::string_view message, std::string_view signatureBase64);
    // Standard Base64, padded, without line breaks.
    static std::string base64(std::string_view bytes);
    // Decodes Base64, ignoring whitespace; false for anything else that is not Base64.
    static bool base64Decode(std::string_view text, std::string& out);
    // Overwrites the text's bytes with zeros in a way the compiler keeps, then empties it.
    static void cleanse(std::string& secret);
};

}  // namespace fnd
