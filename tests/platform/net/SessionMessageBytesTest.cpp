// The bytes each session message is sent as, from fixed fields: what a peer of an earlier build
// reads. A decoded message encodes again to the same bytes, so each decoder reads every field
// into its own place.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/net/SessionMessages.h"

namespace eng::net {
namespace {

// Gives lower-case hex, two digits a byte with the leading zero kept (10 becomes "0a"), so the
// strings it is compared with must be lower case too. No bytes give an empty string.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Room for two digits and the terminator snprintf writes after them.
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// Joins a decoder and its encoder into one function from a frame to fresh bytes. T is deduced from
// both pointers, so a pair for different messages does not compile. It fits encoders that take the
// message alone; those that also need a kind or a flag get a lambda in the table.
template <class T>
std::function<std::optional<std::vector<uint8_t>>(const Frame&)> Again(std::optional<T> (*decode)(const Frame&),
                                                                       std::vector<uint8_t> (*encode)(const T&)) {
    return [decode, encode](const Frame& f) -> std::optional<std::vector<uint8_t>> {
        auto m = decode(f);
        // A frame the decoder turns down gives no value, so the test can report it instead of
        // encoding from an empty optional.
        if (!m) return std::nullopt;
        return encode(*m);
    };
}

TEST(SessionMessageBytes, EachKindKeepsItsBytesAndReadsBackToThem) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* hex;
        std::function<std::optional<std::vector<uint8_t>>(const Frame&)> again;
    };
    // One part is negative, so its place and sign show in the bytes. The first argument is sent
    // last: the identity (1, 0, 0, 0) in the state case has its 1 at the end of the rotation.
    const Quaternion turn(0.5f, 0.5f, -0.5f, 0.5f);
    const Case cases[] = {
        {"hello", EncodeHello(HelloMsg{"4821", {{"map", "Valley"}, {"version", "1.2"}}, 7, "10.0.0.2:7777"}), "4f520101350000000400343832310203006d6170060056616c6c6579070076657273696f6e0300312e32070000000d0031302e302e302e323a37373737",
         Again(&DecodeHello, &EncodeHello)},
        {"welcome", EncodeWelcome(WelcomeMsg{3, 1, "4821", {{"map", "Quarry"}}, false, 8, "eu"}), "4f52010a2500000003000000010000000400343832310103006d61700600517561727279000800000002006575",
         Again(&DecodeWelcome, &EncodeWelcome)},
        {"refuse", EncodeRefuse(FailReason::GameIsFull), "4f52010b0100000005",
         [](const Frame& f) -> std::optional<std::vector<uint8_t>> {
             auto m = DecodeRefuse(f);
             if (!m) return std::nullopt;
             return EncodeRefuse(*m);
         }},
        {"player joined", EncodePlayer(MessageKind::PlayerJoined, PlayerMsg{5, "10.0.0.5:7777"}), "4f52010c13000000050000000d0031302e302e302e353a37373737",
         [](const Frame& f) -> std::optional<std::vector<uint8_t>> {
             auto m = DecodePlayer(f);
             if (!m) return std::nullopt;
             // The decoded message does not carry its kind, so it is named again here. With
             // PlayerLeft the fourth byte would be 0d instead of 0c and the comparison would fail.
             return EncodePlayer(MessageKind::PlayerJoined, *m);
         }},
        {"player left", EncodePlayer(MessageKind::PlayerLeft, PlayerMsg{6, ""}), "4f52010d06000000060000000000",
         [](const Frame& f) -> std::optional<std::vector<uint8_t>> {
             auto m = DecodePlayer(f);
             if (!m) return std::nullopt;
             return EncodePlayer(MessageKind::PlayerLeft, *m);
         }},
        {"spawn", EncodeSpawn(SpawnMsg{9, "NetworkPlayerObject", 4, {12.5f, -3.25f, 1000.0f}, turn, {125, 7, 250}}), "4f52010e3e0000000900000013004e6574776f726b506c617965724f626a6563740400000000004841000050c000007a440000003f000000bf0000003f0000003f03007d07fa",
         Again(&DecodeSpawn, &EncodeSpawn)},
        {"despawn", EncodeDespawn(9), "4f52010f0400000009000000",
         [](const Frame& f) -> std::optional<std::vector<uint8_t>> {
             auto m = DecodeDespawn(f);
             if (!m) return std::nullopt;
             return EncodeDespawn(*m);
         }},
        {"player object", EncodePlayerObject(PlayerObjectMsg{4, 9}), "4f520110080000000400000009000000", Again(&DecodePlayerObject, &EncodePlayerObject)},
        {"state", EncodeState(StateMsg{77, {StateEntry{9, {1, 2, 3}, turn, {125, 0, 250}}, StateEntry{10, {-4, 5, 6}, Quaternion(1, 0, 0, 0), {}}}}),
         "4f5201114b0000004d0000000200090000000000803f00000040000040400000003f000000bf0000003f0000003f037d00fa0a000000000080c00000a0400000c0400000000000000000000000000000803f00", Again(&DecodeState, &EncodeState)},
        {"input", EncodeInput(InputMsg{78, {1, 2, 3, 4, 5}}), "4f5201020b0000004e00000005000102030405", Again(&DecodeInput, &EncodeInput)},
        {"rpc from a client", EncodeRpc(RpcMsg{9, 3, 0, {250, 12}}, false), "4f5201140a0000000900000003000200fa0c",
         [](const Frame& f) -> std::optional<std::vector<uint8_t>> {
             // The flag must be the same in both calls because it changes the layout: with false
             // the third field is not sent. Two argument bytes make a body of 10 bytes here and of
             // 14 in the host's case, which has four more for that field.
             auto m = DecodeRpc(f, false);
             if (!m) return std::nullopt;
             return EncodeRpc(*m, false);
         }},
        {"rpc from the host", EncodeRpc(RpcMsg{9, 4, 2, {'h', 'i'}}, true), "4f5201140e0000000900000004000200000002006869",
         [](const Frame& f) -> std::optional<std::vector<uint8_t>> {
             auto m = DecodeRpc(f, true);
             if (!m) return std::nullopt;
             return EncodeRpc(*m, true);
         }},
        {"data", EncodeData(DataMsg{2, {100, 0, 0, 9}, {'{', '}'}}), "4f52011518000000020000006400000000000000000000000900000002007b7d", Again(&DecodeData, &EncodeData)},
        {"keep-alive", EncodeEmpty(MessageKind::KeepAlive), "4f52011600000000",
         [](const Frame& f) -> std::optional<std::vector<uint8_t>> {
             if (!DecodeEmpty(f)) return std::nullopt;
             // The kind comes from the frame, not from a constant, so this case also checks that
             // ReadFrame read it.
             return EncodeEmpty(f.kind);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Not fatal, so the round trip below is still tried when the layout has changed.
        EXPECT_EQ(Hex(c.bytes), c.hex);
        const auto frame = ReadFrame(c.bytes);
        // Fatal, since the frame is dereferenced next; the cases after this one are then not run.
        ASSERT_TRUE(frame.has_value());
        const auto again = c.again(*frame);
        ASSERT_TRUE(again.has_value());
        // Compared with the encoded bytes, not the fixed text, so a layout change that both sides
        // agree on fails the first check alone.
        EXPECT_EQ(Hex(*again), Hex(c.bytes));
    }
}

}  // namespace
}  // namespace eng::net
