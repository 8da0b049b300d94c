/*
 * Tests enciphering byte strings with AES-128 in CBC mode and PKCS#7 padding, and how key and IV
 * are parsed from text or read from settings. Results are held against a fixed vector, the openssl
 * command and round trips, while cut input and hand-built bad padding must give an error and no
 * bytes. Decrypt checks the padding; DecryptText checks in addition that the result is text, which
 * catches wrong keys that happen to pass the first check. The last two tests point the global data
 * folder and settings store at a temporary folder and put them back at the end.
 */
#include "platform/core/SaveCipher.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

using namespace eng;

namespace {

// Reads two digits at a time, so "6bc1" gives the bytes 0x6b and 0xc1. A lone last digit is
// dropped by the i + 1 bound, and std::stoi throws on a pair that does not start with a number.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

std::string ToHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a byte such as 0xf0 held in a signed char would be negative, and
    // c >> 4 would index before the first digit.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// Passes the length N along, because key and IV arrays have no terminator and may hold zero bytes.
template <size_t N>
std::string ToHex(const std::array<unsigned char, N>& bytes) {
    return ToHex(std::string_view(reinterpret_cast<const char*>(bytes.data()), N));
}

// Enciphers whole blocks with no padding added, to build ciphertexts whose padding is wrong.
std::string EncryptRaw(const std::string& blocks, const CipherKey& k) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, k.key.data(), k.iv.data());
    // With padding off, the input has to be a multiple of 16 bytes; EVP_EncryptFinal_ex fails on a
    // partial block.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    // One spare block keeps the output within the buffer; the resize below cuts it to the n + last
    // bytes really written.
    std::string out(blocks.size() + 16, '\0');
    int n = 0, last = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(blocks.data()), static_cast<int>(blocks.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &last);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + last));
    return out;
}

// Owns a fresh folder for one test. The destructor removes it with its content, also when a failed
// ASSERT leaves the test early.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable
        // array, not a pointer to a literal.
        char pattern[] = "/tmp/offroad-cipher-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string path;
};

// The shell returns a nonzero status when the command does not exist, so only a working openssl
// gives true.
bool HaveOpenssl() { return std::system("openssl version >/dev/null 2>&1") == 0; }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// C3 B6 is a two-byte UTF-8 letter, so the text check in DecryptText is also tried with bytes
// above 0x7F.
const char* kSampleJson = "{\"cash\":30000,\"user_nickname\":\"J\xC3\xB6hn\",\"ratios\":[0.1,2.5]}";

}  // namespace

TEST(SaveCipher, MatchesTheNistCbcAes128Vector) {
    CipherKey k;
    ASSERT_TRUE(CipherKey::FromText("2b7e151628aed2a6abf7158809cf4f3c", "009e604a6e419cd6a010ed980eea3d8a", k));
    const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    const CipherResult c = SaveCipher::Encrypt(plain, k);
    ASSERT_TRUE(c.ok) << c.error;
    ASSERT_EQ(c.bytes.size(), 32u);  // one block, then a whole block of padding
    // The vector covers this first block only; the second holds nothing but the pad, sixteen bytes
    // of 0x10.
    EXPECT_EQ(ToHex(c.bytes.substr(0, 16)), "7649abac8119b246cee98e9b12e9197d");
    const CipherResult p = SaveCipher::Decrypt(c.bytes, k);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.bytes, plain);
}

// Changing a default key or IV would leave files enciphered with the old one unreadable, so both
// are pinned here byte for byte.
TEST(SaveCipher, DefaultsAreTheAsciiBytesFilesWereWrittenWith) {
    const CipherKey k = CipherKey::Defaults();
    EXPECT_EQ(std::string(k.key.begin(), k.key.end()), "k4tw2rn8bxe7ld3s");
    EXPECT_EQ(std::string(k.iv.begin(), k.iv.end()), "qwfalcon8260731x");
}

TEST(SaveCipher, RoundTripsEveryLengthWithPkcs7Padding) {
    const CipherKey k = CipherKey::Defaults();
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        std::string plain;
        // Letters only, so that DecryptText below is given real text.
        for (size_t i = 0; i < n; ++i) plain += static_cast<char>('a' + i % 26);
        const CipherResult c = SaveCipher::Encrypt(plain, k);
        ASSERT_TRUE(c.ok);
        // The integer division rounds down and one block is added for the pad: 15 bytes give 16,
        // 16 give 32, 31 give 32, and empty input still gives 16.
        EXPECT_EQ(c.bytes.size(), (n / 16 + 1) * 16) << n;
        const CipherResult p = SaveCipher::DecryptText(c.bytes, k);
        ASSERT_TRUE(p.ok) << n << ": " << p.error;
        EXPECT_EQ(p.bytes, plain);
    }
}

TEST(SaveCipher, TheOpensslCommandReadsOurFilesAndWeReadItsOwn) {
    if (!HaveOpenssl()) GTEST_SKIP() << "no openssl command on this machine";
    TempDir dir;
    const CipherKey k = CipherKey::Defaults();
    // -K and -iv hand over the raw values in hex, so openssl derives nothing from a password.
    const std::string args = " -aes-128-cbc -K " + ToHex(k.key) + " -iv " + ToHex(k.iv);

    const CipherResult ours = SaveCipher::Encrypt(kSampleJson, k);
    ASSERT_TRUE(ours.ok);
    ASSERT_TRUE(Paths::WriteFileAtomic(dir.path + "/ours.bin", ours.bytes));
    ASSERT_EQ(std::system(("openssl enc -d" + args + " -in " + dir.path + "/ours.bin -out " + dir.path + "/ours.txt").c_str()), 0);
    EXPECT_EQ(ReadAll(dir.path + "/ours.txt"), kSampleJson);

    ASSERT_TRUE(Paths::WriteFileAtomic(dir.path + "/theirs.txt", kSampleJson));
    ASSERT_EQ(std::system(("openssl enc -e" + args + " -in " + dir.path + "/theirs.txt -out " + dir.path + "/theirs.bin").c_str()), 0);
    const std::string theirs = ReadAll(dir.path + "/theirs.bin");
    EXPECT_EQ(theirs, ours.bytes);  // no header, no salt: the same stream
    const CipherResult p = SaveCipher::DecryptText(theirs, k);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.bytes, kSampleJson);
}

TEST(SaveCipher, AWrongKeyOrIvIsAnErrorNeverGarbage) {
    const CipherKey right = CipherKey::Defaults();
    const CipherResult c = SaveCipher::Encrypt(kSampleJson, right);
    ASSERT_TRUE(c.ok);
    // A wrongly deciphered block ends in a valid pad about once in 256 tries, so one or two of the
    // 300 keys may be expected here. The keys are fixed, so the count is the same on each run.
    int paddingAccepted = 0;
    for (int i = 0; i < 300; ++i) {
        CipherKey wrong = right;
        // i % 16 picks the byte and 1 + i / 16 the bits to flip, from 1 to 19 and so never zero. i
        // = 17 flips byte 1 with 2; no two rounds give the same key.
        wrong.key[static_cast<size_t>(i % 16)] ^= static_cast<unsigned char>(1 + i / 16);
        const CipherResult raw = SaveCipher::Decrypt(c.bytes, wrong);
        if (raw.ok) {
            ++paddingAccepted;
            EXPECT_NE(raw.bytes, kSampleJson);
        } else {
            EXPECT_TRUE(raw.bytes.empty());
        }
        const CipherResult text = SaveCipher::DecryptText(c.bytes, wrong);
        EXPECT_FALSE(text.ok) << "key variant " << i;
        EXPECT_TRUE(text.bytes.empty());
        EXPECT_FALSE(text.error.empty());
    }
    // The padding check alone lets a few wrong keys through; the text check catches them.
    EXPECT_LT(paddingAccepted, 10);

    CipherKey wrongIv = right;
    // The first plain block is XORed with the IV, so only its byte 0 changes: the opening brace
    // 0x7B becomes 0x2E, a full stop.
    wrongIv.iv[0] ^= 0x55;
    // CBC: a wrong IV spoils only the first block, so the padding passes but the text is wrong.
    const CipherResult withWrongIv = SaveCipher::Decrypt(c.bytes, wrongIv);
    EXPECT_TRUE(!withWrongIv.ok || withWrongIv.bytes != kSampleJson);
}

TEST(SaveCipher, CutShortInputIsAnError) {
    const CipherKey k = CipherKey::Defaults();
    const CipherResult c = SaveCipher::Encrypt(std::string(40, 'x'), k);  // three blocks
    ASSERT_EQ(c.bytes.size(), 48u);
    // Apart from 0, none of these is a whole number of blocks. Empty input is refused as well,
    // since even an empty text enciphers to 16 bytes.
    for (size_t keep : {0u, 1u, 15u, 17u, 31u, 47u}) {
        const CipherResult p = SaveCipher::Decrypt(std::string_view(c.bytes).substr(0, keep), k);
        EXPECT_FALSE(p.ok) << keep;
        EXPECT_TRUE(p.bytes.empty());
        EXPECT_FALSE(p.error.empty());
    }
    // Cut at a block boundary the length looks right, but the last block is no padding.
    for (size_t keep : {16u, 32u}) {
        // What is now the last block deciphers to sixteen 'x'. Its last byte, 0x78, would announce
        // 120 pad bytes, more than a block can hold.
        const CipherResult p = SaveCipher::Decrypt(std::string_view(c.bytes).substr(0, keep), k);
        EXPECT_FALSE(p.ok) << keep;
        EXPECT_NE(p.error.find("padding"), std::string::npos);
    }
}

TEST(SaveCipher, BadPaddingIsAnError) {
    const CipherKey k = CipherKey::Defaults();
    const std::string body(16, 'j');
    // The zero is appended as a char; written as a string literal it would add nothing, and
    // EncryptRaw would get 31 bytes instead of whole blocks.
    const std::string badLastBlocks[] = {
        std::string(15, 'a') + '\x00',                   // a pad length of zero
        std::string(15, 'a') + '\x11',                   // longer than a block
        std::string(13, 'a') + "\x03\x02\x03",           // pad bytes that disagree
        std::string(16, '\x10').replace(0, 1, "\x0f"),   // sixteen announced, fifteen given
    };
    for (const std::string& last : badLastBlocks) {
        const CipherResult p = SaveCipher::Decrypt(EncryptRaw(body + last, k), k);
        EXPECT_FALSE(p.ok) << ToHex(last);
        EXPECT_TRUE(p.bytes.empty());
    }
    // Whereas a correct pad by hand is accepted and removed.
    const CipherResult good = SaveCipher::Decrypt(EncryptRaw(body + std::string(13, 'a') + "\x03\x03\x03", k), k);
    // The last byte announces three pad bytes and all three agree, so 32 - 3 = 29 bytes remain.
    ASSERT_TRUE(good.ok);
    EXPECT_EQ(good.bytes, body + std::string(13, 'a'));

    // A flipped bit in the last block spoils its padding.
    std::string damaged = SaveCipher::Encrypt(kSampleJson, k).bytes;
    // The change scrambles the whole last block when deciphered, not just one bit of it.
    damaged[damaged.size() - 1] ^= 0x01;
    EXPECT_FALSE(SaveCipher::DecryptText(damaged, k).ok);
}

TEST(SaveCipher, KeyTextIsSixteenBytesOrThirtyTwoHexDigits) {
    CipherKey k;
    // The length decides the form: 16 characters are taken as they are, even when all of them are
    // hex digits as in this key, and 32 are read as hex in either case.
    ASSERT_TRUE(CipherKey::FromText("0123456789abcdef", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", k));
    EXPECT_EQ(std::string(k.key.begin(), k.key.end()), "0123456789abcdef");
    EXPECT_EQ(ToHex(k.iv), "ffffffffffffffffffffffffffffffff");
    const CipherKey before = k;
    for (const auto& [key, iv] : std::vector<std::pair<std::string, std::string>>{
             {"short", "0123456789abcdef"},
             {"0123456789abcdef", "0123456789abcdef0"},
             {"0123456789abcdef0123456789abcdeg", "0123456789abcdef"},
             {"", ""}}) {
        EXPECT_FALSE(CipherKey::FromText(key, iv, k)) << key << " / " << iv;
        // A refusal must leave k untouched, including the half that was well formed: in the first
        // case the IV text is good, yet k.iv has to stay all 0xff.
        EXPECT_EQ(k.key, before.key);
        EXPECT_EQ(k.iv, before.iv);
    }
}

TEST(SaveCipher, KeySettingsOfTheWrongTypeAreToldWithoutTheDefaultKey) {
    TempDir dir;
    const std::string previous = Paths::DataFolder();
    Paths::SetDataFolder(dir.path);
    Settings::Reload();
    // Both settings expect text; a number there must give a warning and the default, not a key
    // made from its digits.
    Settings::SetInt(SaveCipherKeySetting, 1234567890);
    Settings::SetFloat(SaveCipherIvSetting, 0.5f);
    {
        LogCapture log;
        const CipherKey k = CipherKey::FromSettings();
        EXPECT_EQ(k.key, CipherKey::Defaults().key);
        EXPECT_EQ(k.iv, CipherKey::Defaults().iv);
        EXPECT_TRUE(log.HasContaining(LogLevel::Warning, std::string(SaveCipherKeySetting)));
        EXPECT_TRUE(log.HasContaining(LogLevel::Warning, std::string(SaveCipherIvSetting)));
        // Searching for just the first few characters also finds a default that was printed in
        // part.
        for (const LogLine& line : log.Lines()) {
            EXPECT_EQ(line.text.find("k4tw"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("qwfa"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("1234567890"), std::string::npos) << line.text;
        }
    }
    // Pending changes are saved when the data folder changes, so they are dropped first; the
    // second Reload makes the store read the restored folder afresh.
    Settings::Reload();
    Paths::SetDataFolder(previous);
    Settings::Reload();
}

TEST(SaveCipher, KeyAndIvComeFromSettingsWithoutEverBeingLogged) {
    TempDir dir;
    const std::string previous = Paths::DataFolder();
    Paths::SetDataFolder(dir.path);
    Settings::Reload();

    EXPECT_EQ(CipherKey::FromSettings().key, CipherKey::Defaults().key);
    EXPECT_EQ(CipherKey::FromSettings().iv, CipherKey::Defaults().iv);

    Settings::SetString(SaveCipherKeySetting, "zyxwvutsrqponmlk");
    // Key and IV are parsed independently, so one may be plain text while the other is hex.
    Settings::SetString(SaveCipherIvSetting, "009e604a6e419cd6a010ed980eea3d8a");
    CipherKey k = CipherKey::FromSettings();
    EXPECT_EQ(std::string(k.key.begin(), k.key.end()), "zyxwvutsrqponmlk");
    EXPECT_EQ(ToHex(k.iv), "009e604a6e419cd6a010ed980eea3d8a");

    {
        LogCapture log;
        // 17 characters fit neither form. The key alone falls back to its default; the valid IV
        // from the settings stays in use.
        Settings::SetString(SaveCipherKeySetting, "secret-but-17-byt");
        k = CipherKey::FromSettings();
        EXPECT_EQ(k.key, CipherKey::Defaults().key);
        EXPECT_EQ(ToHex(k.iv), "009e604a6e419cd6a010ed980eea3d8a");
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        for (const LogLine& line : log.Lines()) {
            EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("k4tw"), std::string::npos) << line.text;
        }
    }
    Settings::Reload();
    Paths::SetDataFolder(previous);
    Settings::Reload();
}
