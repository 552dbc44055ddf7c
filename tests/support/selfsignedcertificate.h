#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QString>

#include <memory>

namespace testsupport {

// A key and a certificate for 127.0.0.1 made for one test run, so that a
// loopback server can speak TLS without a key kept in the sources. The
// certificate is also written as PEM to a file for the client to trust.
class SelfSignedCertificate
{
public:
    // Writes the certificate to pemPath.
    explicit SelfSignedCertificate(const QString& pemPath);

    X509* Certificate() const { return m_certificate.get(); }
    EVP_PKEY* Key() const { return m_key.get(); }
    const QString& PemPath() const { return m_pemPath; }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key{nullptr, &EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> m_certificate{nullptr, &X509_free};
    QString m_pemPath;
};

} // namespace testsupport
