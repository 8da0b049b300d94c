/*
 * Checks the encoders and decoders that carry vehicle state, chat and player data between peers,
 * with values inside, at and past their limits. State bytes map a range onto 0 to 250, while the
 * input record and the remote call arguments are decoded whole or not at all. Player data travels
 * as JSON instead: WithLayers builds it, Bytes views the written text, and ReadPeerPlayerData
 * either brings it into range or returns no data. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "multiplayer/session/PeerPlayerData.h"
#include "multiplayer/session/PlayerRpcs.h"
#include "multiplayer/session/VehicleInputRecord.h"
#include "multiplayer/session/VehicleStateBytes.h"
#include "platform/core/JsonRecord.h"

namespace offroad {
namespace {

// The span borrows the string's storage. Passing Bytes(eng::Json::Write(...)) straight into a call
// works because the temporary string lives until that full expression ends; a span kept in a
// variable would dangle.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(VehicleStateBytes, SteeringEncodesAndDecodesAtItsEnds) {
    struct Case {
        float steering;
        uint8_t byte;
        float decoded;
    };
    // The scale is byte = (steering + 1) * 125, so -1, 0 and 1 give 0, 125 and 250. Values outside
    // are held to the nearer end, 7 to 250, and NaN takes byte 0.
    for (const Case& c : {Case{-1, 0, -1}, Case{1, 250, 1}, Case{0, 125, 0}, Case{-3, 0, -1}, Case{7, 250, 1},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0, -1}}) {
        SCOPED_TRACE(c.steering);
        EXPECT_EQ(EncodeSteering(c.steering), c.byte);
        EXPECT_FLOAT_EQ(DecodeSteering(c.byte), c.decoded);
    }
    // A peer's byte past the scale still decodes within range.
    EXPECT_FLOAT_EQ(DecodeSteering(255), 1.0f);
}

TEST(VehicleStateBytes, EngineSpeedIsAShareOfTheSoundsLimit) {
    // 14000 of 7000 is a share of 2, held at 1 and so 250. 3500 is a half, 125, and comes back as
    // 125 / 250 * 7000 = 3500.
    EXPECT_EQ(EncodeRpm(14000, 7000), 250);
    EXPECT_EQ(EncodeRpm(3500, 7000), 125);
    // A limit of zero or NaN gives no usable share, so the byte is 0.
    EXPECT_EQ(EncodeRpm(3000, 0), 0);
    EXPECT_EQ(EncodeRpm(3000, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_FLOAT_EQ(DecodeRpm(125, 7000), 3500);
    EXPECT_FLOAT_EQ(DecodeRpm(255, 7000), 7000);
    EXPECT_EQ(EncodeDirt(0.5f), 125);
    EXPECT_EQ(EncodeDirt(2.0f), 250);
    EXPECT_FLOAT_EQ(DecodeDirt(250), 1.0f);
}

TEST(VehicleInputRecord, ARecordIs29BytesAndComesBackAsItWent) {
    NetworkVehicleInputData in;
    in.Position = eng::Vector3(12.5f, -3.0f, 400.25f);
    in.Rotation = eng::Quat::Euler(0, 90, 0);
    in.Rpm = 200;
    std::vector<uint8_t> bytes = EncodeVehicleInput(in);
    ASSERT_EQ(bytes.size(), kVehicleInputBytes);
    auto out = DecodeVehicleInput(bytes);
    ASSERT_TRUE(out);
    // These coordinates are exact in binary floating point, so plain equality holds for them; the
    // rotation gets a small tolerance.
    EXPECT_EQ(out->Position, in.Position);
    EXPECT_NEAR(out->Rotation.y, in.Rotation.y, 1e-6f);
    EXPECT_NEAR(out->Rotation.w, in.Rotation.w, 1e-6f);
    EXPECT_EQ(out->Rpm, 200);
}

TEST(VehicleInputRecord, AnInventedPoseIsRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // The record is seven packed floats, position at indices 0 to 2 and rotation at 3 to 6, then
    // the rpm byte at offset 4 * 7 = 28. memcpy writes a float into the byte buffer without
    // breaking the aliasing rules.
    auto setFloat = [](std::vector<uint8_t>& b, int index, float v) { std::memcpy(b.data() + 4 * index, &v, 4); };
    std::vector<Case> cases = {
        {"cut short", [](auto& b) { b.pop_back(); }},
        {"a byte too many", [](auto& b) { b.push_back(0); }},
        {"empty", [](auto& b) { b.clear(); }},
        {"NaN position", [&](auto& b) { setFloat(b, 0, nan); }},
        {"infinite height", [&](auto& b) { setFloat(b, 1, inf); }},
        {"far beyond any map", [&](auto& b) { setFloat(b, 2, 1e9f); }},
        {"zero rotation", [&](auto& b) { for (int i = 3; i < 7; ++i) setFloat(b, i, 0); }},
        {"rotation of length two", [&](auto& b) { setFloat(b, 6, 2.0f); }},
        {"NaN rotation", [&](auto& b) { setFloat(b, 4, nan); }},
        {"rpm byte past the scale", [](auto& b) { b[28] = 251; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh encoding per case keeps one case's damage out of the next.
        std::vector<uint8_t> bytes = EncodeVehicleInput(NetworkVehicleInputData{});
        c.spoil(bytes);
        EXPECT_FALSE(DecodeVehicleInput(bytes));
    }
}

TEST(PlayerRpcs, ChatArgumentsAreReadOnlyWhenWhole) {
    ChatArgs chat{eng::net::PlayerRef{7}, "hello <b>all</b>"};
    std::vector<uint8_t> bytes = EncodeChatArgs(chat);
    auto back = DecodeChatArgs(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sender.id, 7);
    EXPECT_EQ(back->text, chat.text);
    // Tries each proper prefix, from no bytes to one short of the whole, so the refusal doesn't
    // depend on where the cut falls.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(DecodeChatArgs(std::span<const uint8_t>(bytes.data(), cut))) << cut;
    bytes.push_back(1);
    EXPECT_FALSE(DecodeChatArgs(bytes));
    // A line past the limit is cut on the way out and refused on the way in.
    auto longLine = EncodeChatArgs({eng::net::PlayerRef{1}, std::string(5000, 'x')});
    EXPECT_EQ(DecodeChatArgs(longLine)->text.size(), kMaxChatBytes);
    // EncodeChatArgs would shorten the line, so the over-long one is written by hand, sender first
    // and then text. Finish puts a message header in front, which is skipped below because
    // DecodeChatArgs takes the arguments alone.
    eng::net::ByteWriter w(eng::net::MessageKind::Rpc);
    w.I32(1);
    w.Str(std::string(kMaxChatBytes + 1, 'x'));
    auto all = w.Finish();
    EXPECT_FALSE(DecodeChatArgs(std::span<const uint8_t>(all.data() + eng::net::kHeaderSize, all.size() - eng::net::kHeaderSize)));
    EXPECT_FALSE(DecodePlayerArg(std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(DecodePlayerArg(EncodePlayerArg(eng::net::PlayerRef{42}))->id, 42);
}

PlayerData WithLayers(size_t n, float size) {
    PlayerData d;
    d.nickname = "Driver";
    d.vehicleData.name_id = "pickup";
    for (size_t i = 0; i < n; ++i) {
        auto layer = std::make_shared<DecalsData::LayerData>();
        layer->name_id = "star";
        layer->size = size;
        d.vehicleData.decalsData.layer_datas.push_back(layer);
    }
    return d;
}

TEST(PeerPlayerData, APlayersDataIsClampedToWhatTheGameCanMake) {
    struct Case {
        const char* what;
        size_t layers;
        float size;
        size_t keptLayers;
        float keptSize;
    };
    // Values out of range are mended, not refused: 40 layers become 16, and sizes are held between
    // 0.25 and 30, so 0 and -5 both come back as 0.25 and 1000 as 30.
    for (const Case& c : {Case{"as made", 3, 2.0f, 3, 2.0f}, Case{"too many layers", 40, 1.0f, 16, 1.0f},
                          Case{"tiny", 1, 0.0f, 1, 0.25f}, Case{"huge", 1, 1000.0f, 1, 30.0f},
                          Case{"negative", 2, -5.0f, 2, 0.25f}}) {
        SCOPED_TRACE(c.what);
        auto read = ReadPeerPlayerData(Bytes(eng::Json::Write(WithLayers(c.layers, c.size))));
        ASSERT_TRUE(read.data) << read.error;
        ASSERT_EQ(read.data->vehicleData.decalsData.layer_datas.size(), c.keptLayers);
        for (const auto& layer : read.data->vehicleData.decalsData.layer_datas) EXPECT_FLOAT_EQ(layer->size, c.keptSize);
        EXPECT_EQ(read.data->vehicleData.name_id, "pickup");
    }
}

TEST(PeerPlayerData, NotFiniteNumbersAndBrokenTextAreRefused) {
    std::string good = eng::Json::Write(WithLayers(1, 2.0f));
    std::string overflow = good;
    // The search relies on the writer printing 2.0f as a bare 2. With any other spelling find
    // returns npos and replace throws std::out_of_range. 1e999 is valid JSON syntax but beyond the
    // range of a double.
    overflow.replace(overflow.find("\"size\":2"), 8, "\"size\":1e999");
    std::string nanText = good;
    nanText.replace(nanText.find("\"size\":2"), 8, "\"size\":NaN");
    for (const std::string& text : {overflow, nanText, good.substr(0, good.size() / 2), std::string("[1,2]"),
                                    std::string(""), std::string(40000, ' ')}) {
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_FALSE(ReadPeerPlayerData(Bytes(text)).data);
    }
}

TEST(PeerPlayerData, ANicknameIsMadeOnePlainLineOfTheSavesLength) {
    PlayerData d = WithLayers(0, 1);
    // Newline and tab each become one space, which gives the twelve characters "Evil Player "
    // checked below. The input has 12 + 11 + 100 = 123 characters, well past the limit of 32.
    d.nickname = "Evil\nPlayer\t<color=red>" + std::string(100, 'x');
    auto read = ReadPeerPlayerData(Bytes(eng::Json::Write(d)));
    ASSERT_TRUE(read.data);
    EXPECT_EQ(read.data->nickname.find('\n'), std::string::npos);
    EXPECT_EQ(read.data->nickname.find('\t'), std::string::npos);
    EXPECT_LE(read.data->nickname.size(), 32u);
    EXPECT_EQ(read.data->nickname.substr(0, 12), "Evil Player ");
}

}  // namespace
}  // namespace offroad
