/*
 * Generates a P-256 key and a certificate signed with that key, then keeps the certificate a
 * second time as PEM text. A server borrows the two OpenSSL handles while a client gets the text,
 * and the handles belong to this object until its destructor frees them.
 */
#pragma once
// A throwaway self-signed certificate for 127.0.0.1, made in memory for https tests, so no key
// is ever stored in the repository.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <string>

namespace testing_net {

class TestCertificate {
public:
    TestCertificate() {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        // X.509 versions count from zero, so 2 means version 3, the one that allows extensions.
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Valid from a minute ago, which tolerates small clock differences, until an hour from
        // now.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate requires.
        X509_set_issuer_name(cert_, name);
        addExtension(NID_subject_alt_name, "IP:127.0.0.1");
        addExtension(NID_basic_constraints, "critical,CA:TRUE");
        // Signing comes last because the signature covers everything set above.
        X509_sign(cert_, key_, EVP_sha256());

        BIO* out = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(out, cert_);
        char* data = nullptr;
        const long size = BIO_get_mem_data(out, &data);
        // Copies the text out before BIO_free() releases the buffer that data points into.
        pem_.assign(data, static_cast<size_t>(size));
        BIO_free(out);
    }

    ~TestCertificate() {
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }

    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    X509* certificate() const { return cert_; }
    EVP_PKEY* key() const { return key_; }
    /// The certificate as PEM text, for a client to trust.
    const std::string& pem() const { return pem_; }

private:
    void addExtension(int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert_, cert_, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(cert_, extension, -1);
        X509_EXTENSION_free(extension);
    }

    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    std::string pem_;
};

}  // namespace testing_net
