/*
 * Converts text to AES-128-CBC ciphertext and back through OpenSSL's EVP interface, reporting
 * failures in a CipherResult instead of throwing its own errors. Key and IV texts are turned into
 * 16-byte arrays by ParseBytes, whether they come from the settings store, a caller or the
 * built-in defaults. Encrypt and Decrypt each create a context of their own, so no cipher state
 * carries over between calls. DecryptText runs Decrypt first and then tests the result as UTF-8.
 */
#include "platform/core/SaveCipher.h"

#include <openssl/evp.h>

#include <limits>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace eng {

namespace {

// The defaults, here and nowhere else.
constexpr std::string_view kDefaultKeyText = "k4tw2rn8bxe7ld3s";
constexpr std::string_view kDefaultIvText = "qwfalcon8260731x";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length alone picks the form: 16 characters are taken as raw bytes even if all of them are
// hexadecimal digits, and 32 are read as digit pairs, so "4f" gives 4 * 16 + 15 = 79. Hex goes
// through a temporary array, so a bad digit leaves out unchanged.
bool ParseBytes(std::string_view text, std::array<unsigned char, CipherKey::Size>& out) {
    if (text.size() == CipherKey::Size) {
        for (size_t i = 0; i < CipherKey::Size; ++i) out[i] = static_cast<unsigned char>(text[i]);
        return true;
    }
    if (text.size() == CipherKey::Size * 2) {
        std::array<unsigned char, CipherKey::Size> bytes{};
        for (size_t i = 0; i < CipherKey::Size; ++i) {
            const int hi = HexDigit(text[2 * i]);
            const int lo = HexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
        }
        out = bytes;
        return true;
    }
    return false;
}

// Lets ContextPtr free the OpenSSL context on every return path, the early failures included.
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

constexpr size_t kBlock = 16;

CipherResult Fail(std::string error) {
    CipherResult r;
    r.error = std::move(error);
    return r;
}

// The lead byte sets the sequence length n and the range allowed for the second byte; later bytes
// need only be 0x80 to 0xBF. Empty text passes.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < s.size()) {
        const unsigned char c = at(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        // 0xC0 and 0xC1 are left out because they could only encode ASCII in overlong form.
        if (c >= 0xC2 && c <= 0xDF) n = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            // The narrowed ranges reject overlong forms (after 0xE0 and 0xF0), surrogates (after
            // 0xED) and values above U+10FFFF (after 0xF4).
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // Must come before the reads at i + 1 and beyond. With two bytes left and a lead byte of
        // 0xE2, n is 3 and the text is refused.
        if (s.size() - i < n) return false;
        if (at(i + 1) < lo || at(i + 1) > hi) return false;
        for (size_t k = 2; k < n; ++k)
            if ((at(i + k) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

// The parse results can be ignored because both constants are exactly 16 characters long.
CipherKey CipherKey::Defaults() {
    CipherKey k;
    ParseBytes(kDefaultKeyText, k.key);
    ParseBytes(kDefaultIvText, k.iv);
    return k;
}

// Parses into a local key, so out changes only when both texts are valid.
bool CipherKey::FromText(std::string_view keyText, std::string_view ivText, CipherKey& out) {
    CipherKey k;
    if (!ParseBytes(keyText, k.key) || !ParseBytes(ivText, k.iv)) return false;
    out = k;
    return true;
}

CipherKey CipherKey::FromSettings() {
    CipherKey k = Defaults();
    const std::string keyText = Settings::GetString(SaveCipherKeySetting, kDefaultKeyText);
    const std::string ivText = Settings::GetString(SaveCipherIvSetting, kDefaultIvText);
    // Key and IV fall back separately, so a valid custom key can end up paired with the default
    // IV. The message names the setting but not its value.
    if (!ParseBytes(keyText, k.key)) {
        ParseBytes(kDefaultKeyText, k.key);
        Log::Error("setting '" + std::string(SaveCipherKeySetting) +
                   "' is neither 16 bytes nor 32 hexadecimal digits; the default is used");
    }
    if (!ParseBytes(ivText, k.iv)) {
        ParseBytes(kDefaultIvText, k.iv);
        Log::Error("setting '" + std::string(SaveCipherIvSetting) +
                   "' is neither 16 bytes nor 32 hexadecimal digits; the default is used");
    }
    return k;
}

CipherResult SaveCipher::Encrypt(std::string_view plain, const CipherKey& key) {
    ContextPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.key.data(), key.iv.data()) != 1)
        return Fail("cannot set up the cipher");
    CipherResult r;
    // Padding adds 1 to 16 bytes, so one extra block is always enough: 20 bytes become 32, 32
    // become 48, and empty text becomes 16.
    r.bytes.resize(plain.size() + kBlock);
    auto* out = reinterpret_cast<unsigned char*>(r.bytes.data());
    int written = 0;
    int last = 0;
    // EVP counts in int; a save is far below 2 GB, but refuse rather than wrap.
    if (plain.size() > static_cast<size_t>(std::numeric_limits<int>::max() - static_cast<int>(kBlock))) return Fail("text too long to encipher");
    // Update writes the whole blocks and Final appends the padded last one after them. For 20
    // bytes, written is 16 and last is 16.
    if (EVP_EncryptUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + written, &last) != 1)
        return Fail("enciphering failed");
    r.bytes.resize(static_cast<size_t>(written + last));
    r.ok = true;
    return r;
}

CipherResult SaveCipher::Decrypt(std::string_view cipher, const CipherKey& key) {
    // Encrypt gives at least one block even for empty text, so empty input cannot be its output.
    if (cipher.empty()) return Fail("no ciphertext (empty file)");
    if (cipher.size() % kBlock != 0)
        return Fail("ciphertext of " + std::to_string(cipher.size()) +
                    " bytes is not a whole number of 16-byte blocks (cut short?)");
    if (cipher.size() > static_cast<size_t>(std::numeric_limits<int>::max() - static_cast<int>(kBlock))) return Fail("ciphertext too long");
    ContextPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.key.data(), key.iv.data()) != 1)
        return Fail("cannot set up the cipher");
    std::string plain(cipher.size() + kBlock, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int last = 0;
    if (EVP_DecryptUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(cipher.data()),
                          static_cast<int>(cipher.size())) != 1)
        return Fail("deciphering failed");
    // Final checks and strips the padding of the last block, which Update holds back. For 32 bytes
    // made from a 20-byte text, Update gives 16 and Final gives 4. On failure the local buffer is
    // dropped with whatever Update wrote.
    if (EVP_DecryptFinal_ex(ctx.get(), out + written, &last) != 1)
        return Fail("bad padding after deciphering (wrong key or IV, or damaged data)");
    plain.resize(static_cast<size_t>(written + last));
    CipherResult r;
    r.ok = true;
    r.bytes = std::move(plain);
    return r;
}

CipherResult SaveCipher::DecryptText(std::string_view cipher, const CipherKey& key) {
    CipherResult r = Decrypt(cipher, key);
    if (r.ok && !IsUtf8(r.bytes)) return Fail("deciphered data is not UTF-8 text (wrong key or IV, or damaged data)");
    return r;
}

}  // namespace eng
