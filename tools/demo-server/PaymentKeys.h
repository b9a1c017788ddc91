#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace demo {

// The merchant key pair behind the demo server's Alipay pay information ("ali/info.json"): made
// once, on first use, and never written anywhere, so no private key lives in the repository. The
// app signs orders with the private half it is sent; tests verify the signatures with the public half.
class PaymentKeys {
public:
    PaymentKeys();
    ~PaymentKeys();
    PaymentKeys(const PaymentKeys&) = delete;
    PaymentKeys& operator=(const PaymentKeys&) = delete;

    // The Base64 body of the PKCS #8 private key, without its marker lines, broken into lines of
    // 64 characters as a PEM body is.
    std::string privateKeyBody();
    // The public key as a PEM text ("-----BEGIN PUBLIC KEY-----" ...).
    std::string publicKeyPem();

private:
    void make();

    std::mutex mutex_;
    std::string privateBody_;
    std::string publicPem_;
};

}  // namespace demo
