#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace zarv::test {

// A throw-away certificate authority for TLS tests: a fresh key and self-signed CA certificate,
// written as PEM under dir, that issues server certificates.
class TestCertificateAuthority {
public:
    struct ServerFiles {
        std::filesystem::path certificate;
        std::filesystem::path privateKey;
    };

    explicit TestCertificateAuthority(std::filesystem::path dir);
    ~TestCertificateAuthority();

    const std::filesystem::path& certificatePath() const { return caPath_; }
    // A server certificate with the given subjectAltName (e.g. "IP:127.0.0.1", "DNS:example.test").
    ServerFiles issueServer(const std::string& name, const std::string& subjectAltName);

private:
    struct Keys;
    std::filesystem::path dir_;
    std::filesystem::path caPath_;
    std::unique_ptr<Keys> keys_;
};

}  // namespace zarv::test
