#include "tests/support/selfsignedcertificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QFile>

#include <cstdio>

namespace testsupport {

namespace {

void Require(bool ok, const char* what)
{
    if (!ok)
        qFatal("test certificate: %s failed", what);
}

void AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, "extension");
    Require(X509_add_ext(certificate, extension, -1) == 1, "adding an extension");
    // X509_add_ext keeps its own copy, so this one is freed here.
    X509_EXTENSION_free(extension);
}

} // namespace

SelfSignedCertificate::SelfSignedCertificate(const QString& pemPath) : m_pemPath(pemPath)
{
    m_key.reset(EVP_EC_gen("P-256"));
    Require(m_key != nullptr, "key generation");
    m_certificate.reset(X509_new());
    X509* certificate = m_certificate.get();
    Require(certificate != nullptr, "X509_new");
    // The version field counts from zero, so 2 means version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starting an hour back keeps a check on a slightly skewed clock from rejecting it.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, m_key.get());
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    // Clients match an IP address against the subject alternative name, not the common name.
    AddExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    Require(X509_sign(certificate, m_key.get(), EVP_sha256()) > 0, "signing");

    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new(BIO_s_mem()), &BIO_free);
    Require(pem && PEM_write_bio_X509(pem.get(), certificate) == 1, "PEM encoding");
    char* data = nullptr;
    // data points into the BIO's memory and has no terminating zero, so size is used and pem must
    // stay alive until the write.
    const long size = BIO_get_mem_data(pem.get(), &data);
    QFile file(pemPath);
    Require(file.open(QIODevice::WriteOnly) && file.write(data, size) == size, "writing the PEM");
}

} // namespace testsupport
