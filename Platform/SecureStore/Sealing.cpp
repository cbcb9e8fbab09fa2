#include "Platform/SecureStore/Sealing.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace SecureStore
{
namespace
{
struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

bool FitsInt(size_t size) { return size <= size_t(INT_MAX); }
}

bool NewSealKey(std::string& key)
{
    std::string bytes(kSealKeyBytes, '\0');
    if (RAND_bytes(Bytes(bytes), int(bytes.size())) != 1)
        return false;
    key.swap(bytes);
    return true;
}

bool Seal(std::string_view key, std::string_view plaintext, std::string_view associated, std::string& sealed)
{
    if (key.size() != kSealKeyBytes || !FitsInt(plaintext.size()) || !FitsInt(associated.size()))
        return false;
    std::string out(1 + kSealNonceBytes + plaintext.size() + kSealTagBytes, '\0');
    out[0] = char(kSealVersion);
    unsigned char* nonce = Bytes(out) + 1;
    unsigned char* cipher = nonce + kSealNonceBytes;
    if (RAND_bytes(nonce, int(kSealNonceBytes)) != 1)
        return false;
    Context context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(kSealNonceBytes), nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, Bytes(key), nonce) != 1 ||
        (!associated.empty() &&
         EVP_EncryptUpdate(context.get(), nullptr, &length, Bytes(associated), int(associated.size())) != 1) ||
        EVP_EncryptUpdate(context.get(), cipher, &length, Bytes(plaintext), int(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipher + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(kSealTagBytes), cipher + plaintext.size()) != 1)
        return false;
    sealed.swap(out);
    return true;
}

bool Open(std::string_view key, std::string_view sealed, std::string_view associated, std::string& plaintext)
{
    constexpr size_t kOverhead = 1 + kSealNonceBytes + kSealTagBytes;
    if (key.size() != kSealKeyBytes || sealed.size() < kOverhead || !FitsInt(sealed.size()) ||
        !FitsInt(associated.size()) || static_cast<unsigned char>(sealed[0]) != kSealVersion)
        return false;
    const unsigned char* nonce = Bytes(sealed) + 1;
    const unsigned char* cipher = nonce + kSealNonceBytes;
    const size_t cipherLength = sealed.size() - kOverhead;
    // The tag is handed to the cipher through a non-const pointer.
    unsigned char tag[kSealTagBytes];
    std::copy(cipher + cipherLength, cipher + cipherLength + kSealTagBytes, tag);
    std::string out(cipherLength, '\0');
    Context context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(kSealNonceBytes), nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, Bytes(key), nonce) != 1 ||
        (!associated.empty() &&
         EVP_DecryptUpdate(context.get(), nullptr, &length, Bytes(associated), int(associated.size())) != 1) ||
        EVP_DecryptUpdate(context.get(), Bytes(out), &length, cipher, int(cipherLength)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(kSealTagBytes), tag) != 1 ||
        EVP_DecryptFinal_ex(context.get(), Bytes(out) + length, &finalLength) != 1)
        return false;
    plaintext.swap(out);
    return true;
}
}
