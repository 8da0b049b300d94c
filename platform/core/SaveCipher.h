#pragma once
// The save file's cipher: AES-128 in CBC mode with PKCS#7 padding, one stream from the first byte,
// with no header, no stored IV and no length. Key and IV come from the settings store so that a
// build can change them; the defaults keep every file written with them readable.
//
// Key material is never logged, nor put into an error text.
#include <array>
#include <string>
#include <string_view>

namespace eng {

// Settings keys. Each value is either 16 bytes of text or 32 hexadecimal digits.
inline constexpr std::string_view SaveCipherKeySetting = "save_cipher_key";
inline constexpr std::string_view SaveCipherIvSetting = "save_cipher_iv";

struct CipherKey {
    static constexpr size_t Size = 16;
    std::array<unsigned char, Size> key{};
    std::array<unsigned char, Size> iv{};

    // The key and IV every save uses unless the settings say otherwise.
    static CipherKey Defaults();
    // From the settings store; a setting that is neither form falls back to its default with an error logged.
    static CipherKey FromSettings();
    // Each of key and iv: 16 bytes of text, or 32 hexadecimal digits. False when either is neither.
    static bool FromText(std::string_view keyText, std::string_view ivText, CipherKey& out);
};

struct CipherResult {
    bool ok = false;
    std::string bytes;
    std::string error;
    explicit operator bool() const { return ok; }
};

namespace SaveCipher {
CipherResult Encrypt(std::string_view plain, const CipherKey& key);
// Fails on a length that is not a whole number of blocks (a cut-short file) and on bad padding
// (a wrong key or damaged data); never gives partial output.
CipherResult Decrypt(std::string_view cipher, const CipherKey& key);
// As Decrypt, and the result must also be UTF-8 text. A wrong key passes the padding check about
// once in 256 tries; its output is then still no text.
CipherResult DecryptText(std::string_view cipher, const CipherKey& key);
}  // namespace SaveCipher

}  // namespace eng
