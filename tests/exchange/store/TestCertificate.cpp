#include "TestCertificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace {
// Passes the certificate as both issuer and subject, as a self-signed extension needs; -1 appends
// the extension at the end.
void addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}
} // namespace

TestCertificate::TestCertificate(const QString &pemPath)
    : m_key(EVP_EC_gen("P-256"))
    , m_certificate(X509_new())
{
    // Value 2 selects X.509 version 3, which the extensions below require.
    X509_set_version(m_certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
    // Starting 60 s in the past keeps a check made right away from falling before the start time.
    X509_gmtime_adj(X509_getm_notBefore(m_certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(m_certificate), 3600);
    X509_set_pubkey(m_certificate, m_key);
    X509_NAME *name = X509_get_subject_name(m_certificate);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    // Issuer set to the subject name makes the certificate self-signed.
    X509_set_issuer_name(m_certificate, name);
    addExtension(m_certificate, NID_subject_alt_name, "IP:127.0.0.1");
    addExtension(m_certificate, NID_basic_constraints, "critical,CA:TRUE");
    if (!X509_sign(m_certificate, m_key, EVP_sha256()))
        throw std::runtime_error("could not sign the test certificate");

    // Only the certificate goes into the file; the key stays in memory.
    FILE *file = std::fopen(pemPath.toLocal8Bit().constData(), "w");
    if (!file)
        throw std::runtime_error("could not write the test certificate");
    PEM_write_X509(file, m_certificate);
    std::fclose(file);
}

TestCertificate::~TestCertificate()
{
    X509_free(m_certificate);
    EVP_PKEY_free(m_key);
}
