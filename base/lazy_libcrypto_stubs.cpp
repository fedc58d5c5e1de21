// The functions of OpenSSL's libcrypto that the program calls (digests of sync records,
// the server certificate's key), opened on first use.
#include "base/lazy_stub.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

// clang-format off
ZK_LAZY_STUB(libcrypto, int,            BIO_free,             (BIO* bio), (bio))
ZK_LAZY_STUB(libcrypto, BIO*,           BIO_new_mem_buf,      (const void* buffer, int length), (buffer, length))
ZK_LAZY_STUB(libcrypto, void,           CRYPTO_free,          (void* memory, const char* file, int line), (memory, file, line))
ZK_LAZY_STUB(libcrypto, int,            EVP_DecodeBlock,      (unsigned char* to, const unsigned char* from, int n), (to, from, n))
ZK_LAZY_STUB(libcrypto, int,            EVP_EncodeBlock,      (unsigned char* to, const unsigned char* from, int n), (to, from, n))
ZK_LAZY_STUB(libcrypto, X509*,          PEM_read_bio_X509,    (BIO* bio, X509** x, pem_password_cb* callback, void* u), (bio, x, callback, u))
ZK_LAZY_STUB(libcrypto, unsigned char*, SHA256,               (const unsigned char* d, size_t n, unsigned char* md), (d, n, md))
ZK_LAZY_STUB(libcrypto, void,           X509_free,            (X509* x), (x))
ZK_LAZY_STUB(libcrypto, X509_PUBKEY*,   X509_get_X509_PUBKEY, (const X509* x), (x))
ZK_LAZY_STUB(libcrypto, int,            i2d_X509_PUBKEY,      (const X509_PUBKEY* key, unsigned char** out), (key, out))
// clang-format on
