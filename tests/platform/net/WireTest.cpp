/*
 * Holds the wire format to its refusals: a datagram must pass the frame check and then its kind's
 * decoder, and each stage turns down bytes that do not fit exactly. The first two tests encode
 * sound messages, show that these are accepted, and then damage copies, so a refusal comes from
 * the damage. The other two call the value checks directly, with cases on both sides of a limit.
 */
#include <gtest/gtest.h>

#include "platform/net/DirectoryProtocol.h"
#include "platform/net/SessionMessages.h"

namespace eng::net {
namespace {

TEST(Wire, TheHeaderIsCheckedAgainstTheDatagram) {
    std::vector<uint8_t> good = EncodeInput(InputMsg{5, std::vector<uint8_t>(29, 3)});
    // The sound frame has to pass first; otherwise the refusals below would prove nothing. A
    // failure stops the test, as the next line reads the optional.
    ASSERT_TRUE(ReadFrame(good).has_value());
    EXPECT_EQ(ReadFrame(good)->kind, MessageKind::Input);
    struct Case {
        const char* what;
        // Edits the datagram in place. The two length cases change only the declared size and the
        // next two only the real one, so the check has to be for equality, not just for enough
        // bytes.
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    std::vector<Case> cases = {
        {"magic", [](auto& m) { m[0] ^= 1; }},
        {"version", [](auto& m) { m[2] = 2; }},
        {"kind", [](auto& m) { m[3] = 99; }},
        {"length says more", [](auto& m) { m[4] += 1; }},
        {"length says less", [](auto& m) { m[4] -= 1; }},
        {"a byte short", [](auto& m) { m.pop_back(); }},
        {"a byte over", [](auto& m) { m.push_back(0); }},
        {"no payload at all", [](auto& m) { m.resize(4); }},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh copy, so one case's damage never carries into the next.
        auto m = good;
        c.spoil(m);
        EXPECT_FALSE(ReadFrame(m).has_value()) << c.what;
    }
}

// Every message cut at any byte, or given one byte more, is refused by its decoder.
TEST(Wire, EveryDecoderRefusesAShortOrLongMessage) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Folds each decoder to a yes or no, since they return different types and only acceptance
        // matters here.
        std::function<bool(const Frame&)> decodes;
    };
    SessionEntry entry{"eu", "1234", "127.0.0.1:5000", {{"version", "1"}, {"map", "Valley"}}, true, 3, 16};
    DirectoryRequest reg;
    reg.kind = MessageKind::DirRegister;
    reg.token = "abc";
    reg.session = entry;
    DirectoryReply found;
    found.answers = MessageKind::DirLookup;
    found.session = entry;
    DirectoryReply regions;
    regions.answers = MessageKind::DirRegions;
    regions.regions = {{"us", "a:1"}, {"eu", "b:2"}};
    std::vector<Case> cases = {
        {"hello", EncodeHello(HelloMsg{"1234", {{"version", "1"}}, 3, "x:1"}), [](const Frame& f) { return DecodeHello(f).has_value(); }},
        {"welcome", EncodeWelcome(WelcomeMsg{2, 1, "1234", {}, true, 16, "us"}), [](const Frame& f) { return DecodeWelcome(f).has_value(); }},
        {"spawn", EncodeSpawn(SpawnMsg{1, "player", 2, {1, 2, 3}, Quaternion(1, 0, 0, 0), {0, 0, 0}}), [](const Frame& f) { return DecodeSpawn(f).has_value(); }},
        {"state", EncodeState(StateMsg{4, {StateEntry{1, {1, 2, 3}, Quaternion(1, 0, 0, 0), {1, 2, 3}}}}), [](const Frame& f) { return DecodeState(f).has_value(); }},
        {"input", EncodeInput(InputMsg{4, std::vector<uint8_t>(29, 1)}), [](const Frame& f) { return DecodeInput(f).has_value(); }},
        {"rpc from a client", EncodeRpc(RpcMsg{1, 2, 0, {1, 2}}, false), [](const Frame& f) { return DecodeRpc(f, false).has_value(); }},
        {"rpc from the host", EncodeRpc(RpcMsg{1, 2, 3, {1, 2}}, true), [](const Frame& f) { return DecodeRpc(f, true).has_value(); }},
        {"data", EncodeData(DataMsg{2, {1, 2, 3, 4}, {9, 9}}), [](const Frame& f) { return DecodeData(f).has_value(); }},
        {"player", EncodePlayer(MessageKind::PlayerJoined, PlayerMsg{3, "x:1"}), [](const Frame& f) { return DecodePlayer(f).has_value(); }},
        {"player object", EncodePlayerObject(PlayerObjectMsg{3, 4}), [](const Frame& f) { return DecodePlayerObject(f).has_value(); }},
        {"directory register", Encode(reg), [](const Frame& f) { return DecodeRequest(f).has_value(); }},
        {"directory lookup answer", Encode(found), [](const Frame& f) { return DecodeReply(f).has_value(); }},
        {"directory regions", Encode(regions), [](const Frame& f) { return DecodeReply(f).has_value(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto whole = ReadFrame(c.bytes);
        ASSERT_TRUE(whole.has_value());
        EXPECT_TRUE(c.decodes(*whole));
        std::span<const uint8_t> payload = whole->payload;
        // Frames are built by hand here, past ReadFrame and its length check, so the decoder
        // itself must notice the missing bytes. n starts at 0, an empty payload, and stops one
        // byte short of the whole.
        for (size_t n = 0; n < payload.size(); ++n) {
            EXPECT_FALSE(c.decodes(Frame{whole->kind, payload.first(n)})) << "cut to " << n;
        }
        std::vector<uint8_t> longer(payload.begin(), payload.end());
        longer.push_back(0);
        EXPECT_FALSE(c.decodes(Frame{whole->kind, longer}));
    }
}

TEST(Wire, PosesAreFiniteWithinBoundsAndComeBackNormalised) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vector3 p;
        Quaternion q;
        bool ok;
    };
    // A quaternion of length 2 is accepted and scaled to 1, but 1e-4 is refused although it is not
    // zero. For positions, 1e6 passes and 1.1e6 does not, which brackets the limit.
    for (const Case& c : {Case{{0, 0, 0}, Quaternion(2, 0, 0, 0), true}, Case{{1e6f, 0, 0}, Quaternion(1, 0, 0, 0), true},
                          Case{{1.1e6f, 0, 0}, Quaternion(1, 0, 0, 0), false}, Case{{nan, 0, 0}, Quaternion(1, 0, 0, 0), false},
                          Case{{0, 0, 0}, Quaternion(0, 0, 0, 0), false}, Case{{0, 0, 0}, Quaternion(0, nan, 0, 0), false},
                          Case{{0, 0, 0}, Quaternion(1e-4f, 0, 0, 0), false}}) {
        // SanePose normalises its argument in place, so it gets a copy of the const case.
        Quaternion q = c.q;
        EXPECT_EQ(SanePose(c.p, q), c.ok);
        if (c.ok) EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    }
}

TEST(Wire, PropertiesAndNamesKeepTheirLimits) {
    EXPECT_TRUE(IsValidSessionName("0042"));
    // The longest allowed name passes here and one a letter longer fails below, which pins the
    // limit from both sides.
    EXPECT_TRUE(IsValidSessionName(std::string(kMaxSessionNameLength, 'a')));
    for (const char* bad : {"", "a b", "x\n", "<b>", "name;drop"}) EXPECT_FALSE(IsValidSessionName(bad)) << bad;
    EXPECT_FALSE(IsValidSessionName(std::string(kMaxSessionNameLength + 1, 'a')));
    SessionProperties many;
    // The <= makes kMaxProperties + 1 distinct keys, one over the limit.
    for (size_t i = 0; i <= kMaxProperties; ++i) many["k" + std::to_string(i)] = "v";
    EXPECT_FALSE(AreValidProperties(many));
    EXPECT_FALSE(AreValidProperties({{"map", std::string(kMaxPropertyValueLength + 1, 'v')}}));
    EXPECT_FALSE(AreValidProperties({{"map", "a\x01"}}));
    EXPECT_FALSE(AreValidProperties({{"", "v"}}));
    EXPECT_TRUE(AreValidProperties({{"version", "1.0"}, {"map", "Valley"}}));
}

}  // namespace
}  // namespace eng::net
