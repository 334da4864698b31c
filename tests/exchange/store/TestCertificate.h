#pragma once

#include <QString>

#include <openssl/evp.h>
#include <openssl/x509.h>

// A self-signed certificate for 127.0.0.1, made fresh for a test, and its
// key; the PEM file lets a client trust it on purpose.
class TestCertificate {
public:
    explicit TestCertificate(const QString &pemPath);
    ~TestCertificate();
    TestCertificate(const TestCertificate &) = delete;
    TestCertificate &operator=(const TestCertificate &) = delete;

    X509 *certificate() const { return m_certificate; }
    EVP_PKEY *key() const { return m_key; }

private:
    EVP_PKEY *m_key = nullptr;
    X509 *m_certificate = nullptr;
};
