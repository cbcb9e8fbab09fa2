#pragma once
// The protected form of a credential kept outside the secure store: AES-256-GCM through libcrypto.
// A sealed value is one version byte, a fresh 12-byte random nonce, the ciphertext and the 16-byte
// tag; the associated text (for example the name the value is kept under) is authenticated but not
// stored, so a value opens only with the key and the name it was sealed for.

#include <cstddef>
#include <string>
#include <string_view>

namespace SecureStore
{
inline constexpr size_t kSealKeyBytes = 32;
inline constexpr size_t kSealNonceBytes = 12;
inline constexpr size_t kSealTagBytes = 16;
inline constexpr unsigned char kSealVersion = 1;

// A new random key of kSealKeyBytes; false when the system's generator fails.
bool NewSealKey(std::string& key);
// False for a key of the wrong size or a failure of the cipher.
bool Seal(std::string_view key, std::string_view plaintext, std::string_view associated, std::string& sealed);
// False, with nothing written, unless the value was sealed with this key and associated text and
// is unchanged.
bool Open(std::string_view key, std::string_view sealed, std::string_view associated, std::string& plaintext);
}
