#include "tests/app/hostile/HostileRows.h"

#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/net/Wire.h"

namespace offroad::hostile {

using namespace eng::net;

namespace {

// The game's player object protocol, as another program speaking it writes it: RPC numbers, the
// data keys and the arguments' layout.
constexpr uint16_t kRpcDataRequest = 1, kRpcVehicleState = 2, kRpcChatToHost = 3, kRpcChatToAll = 4, kRpcUnknown = 77;
constexpr DataKey kUploadKey{1, 2, 3, 4};
DataKey ReplyKey(uint32_t object) { return {100, 0, 0, static_cast<int32_t>(object)}; }

std::vector<uint8_t> Payload(ByteWriter& w) {
    std::vector<uint8_t> all = w.Finish();
    return {all.begin() + kHeaderSize, all.end()};
}
std::vector<uint8_t> ChatArgs(int32_t sender, const std::string& text) {
    ByteWriter w(MessageKind::Rpc);
    w.I32(sender);
    w.Str(text);
    return Payload(w);
}
std::vector<uint8_t> Rpc(uint32_t object, uint16_t rpc, std::vector<uint8_t> args) {
    return EncodeRpc(RpcMsg{object, rpc, 0, std::move(args)}, false);
}
std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<uint8_t> Upload(const std::string& json) { return EncodeData(DataMsg{0, kUploadKey, Text(json)}); }

// A player's data as the game writes it, with `layers` decal layers of the size given as text.
std::string PlayerJson(const std::string& nickname, size_t layers, const std::string& size) {
    std::string json = R"({"nickname":)" + nlohmann::json(nickname).dump() + R"(,"vehicleData":{"name_id":"pickup","decalsData":{"layer_datas":[)";
    for (size_t i = 0; i < layers; ++i) json += std::string(i ? "," : "") + R"({"size":)" + size + "}";
    return json + "]}}}";
}

// A keyed message of any length, laid out by hand: the encoder's u16 length cannot say how long
// a record of 100,000 layers is.
std::vector<uint8_t> LongUpload(const std::string& json) {
    std::vector<uint8_t> payload;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) payload.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(0);
    for (int32_t k : kUploadKey) put32(static_cast<uint32_t>(k));
    payload.push_back(0xff);
    payload.push_back(0xff);
    payload.insert(payload.end(), json.begin(), json.end());
    std::vector<uint8_t> m{0x4f, 0x52, kWireVersion, static_cast<uint8_t>(MessageKind::Data)};
    const auto n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) m.push_back(static_cast<uint8_t>(n >> (8 * i)));
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

std::vector<uint8_t> PoseRecord(float x) {
    const float v[7] = {x, 2, 3, 0, 0, 0, 1};
    std::vector<uint8_t> out(29, 0);
    std::memcpy(out.data(), v, sizeof v);
    return out;
}

}  // namespace

std::vector<HostileRow> HostileRows() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {"bytes that are no message", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send({0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4, 5}); }},
        {"a header cut short", Outcome::Cut, true, [](HostileConnection& c) { c.Send({0x4f, 0x52, 1}); }},
        {"a message shorter than its header says", Outcome::Cut, true,
         [](HostileConnection& c) {
             auto m = EncodeInput(InputMsg{1, PoseRecord(1)});
             m.resize(m.size() - 3);
             c.Send(m);
         }},
        {"a text length running past the end", Outcome::Cut, true,
         [](HostileConnection& c) {
             ByteWriter w(MessageKind::Data);
             w.I32(0);
             for (int32_t k : kUploadKey) w.I32(k);
             w.U16(5000);
             c.Send(w.Finish());
         }},
        {"a vehicle record of 100,000 decal layers", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(LongUpload(PlayerJson("many", 100000, "1.0"))); }},
        {"a vehicle record whose decal size is NaN", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(Upload(PlayerJson("nan", 3, "NaN"))); }},
        {"a vehicle record whose decal size overflows to infinity", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(Upload(PlayerJson("inf", 3, "1e999"))); }},
        {"the host's welcome", Outcome::Cut, true,
         [](HostileConnection& c) {
             c.Send(EncodeWelcome(WelcomeMsg{c.OtherPlayer(), c.Self(), "0000", {}, true, 16, "us"}));
         }},
        {"the host's spawn of an object", Outcome::Cut, true,
         [](HostileConnection& c) {
             c.Send(EncodeSpawn(SpawnMsg{900, "NetworkPlayerObject", c.OtherPlayer(), {0, 5, 0}, {1, 0, 0, 0}, {}}));
         }},
        {"the host's state moving another player's truck", Outcome::Cut, true,
         [](HostileConnection& c) {
             StateMsg s;
             s.tick = 1;
             s.objects.push_back(StateEntry{c.ObjectOf(c.OtherPlayer()), {5000, 500, 5000}, {1, 0, 0, 0}, {250, 250, 250}});
             c.Send(EncodeState(s), Channel::Unreliable);
         }},
        {"the host's word that another player left", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(EncodePlayer(MessageKind::PlayerLeft, PlayerMsg{c.OtherPlayer(), {}})); }},
        {"the host's despawn of another player's object", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(EncodeDespawn(c.ObjectOf(c.OtherPlayer()))); }},
        {"the host's hand-over of another player's object", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(EncodePlayerObject(PlayerObjectMsg{c.Self(), c.ObjectOf(c.OtherPlayer())})); }},
        {"a vehicle state on another player's object", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(Rpc(c.ObjectOf(c.OtherPlayer()), kRpcVehicleState, {250, 250})); }},
        {"a chat line on another player's object in its name", Outcome::Cut, true,
         [](HostileConnection& c) {
             c.Send(Rpc(c.ObjectOf(c.OtherPlayer()), kRpcChatToHost, ChatArgs(c.OtherPlayer(), "spoofed line")));
         }},
        {"the host's chat broadcast in another player's name", Outcome::Cut, true,
         [](HostileConnection& c) {
             c.Send(Rpc(c.ObjectOf(c.Self()), kRpcChatToAll, ChatArgs(c.OtherPlayer(), "spoofed broadcast")));
         }},
        {"a chat line on its own object in another player's name", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(Rpc(c.ObjectOf(c.Self()), kRpcChatToHost, ChatArgs(c.OtherPlayer(), "spoofed name"))); }},
        {"a chat line cut short", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(Rpc(c.ObjectOf(c.Self()), kRpcChatToHost, {1, 0})); }},
        {"the host's data reply sent to another player", Outcome::Cut, true,
         [](HostileConnection& c) {
             c.Send(EncodeData(DataMsg{c.OtherPlayer(), ReplyKey(c.ObjectOf(c.HostPlayer())), Text(PlayerJson("impostor", 0, "1"))}));
         }},
        {"a keyed message no game sends", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(EncodeData(DataMsg{0, {9, 9, 9, 9}, {1, 2, 3}})); }},
        {"a data request whose argument is no player", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(Rpc(c.ObjectOf(c.HostPlayer()), kRpcDataRequest, {1, 2})); }},
        {"an RPC the game does not have", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(Rpc(c.ObjectOf(c.Self()), kRpcUnknown, {})); }},
        {"an input record whose position is NaN", Outcome::Cut, true,
         [nan](HostileConnection& c) { c.Send(EncodeInput(InputMsg{1, PoseRecord(nan)}), Channel::Unreliable); }},
        {"an input record of another length", Outcome::Cut, true,
         [](HostileConnection& c) { c.Send(EncodeInput(InputMsg{1, std::vector<uint8_t>(kMaxInputBytes, 1)}), Channel::Unreliable); }},
        {"a flood of well-formed uploads", Outcome::Cut, true,
         [](HostileConnection& c) {
             // Kept up until the host cuts it: how fast the bytes get there is the network's to say,
             // and a burst the network spreads out over seconds is no flood to the host.
             const auto upload = Upload(PlayerJson(std::string(30000, 'f'), 0, "1"));
             const double until = WallSeconds() + 8.0;
             while (!c.Cut() && WallSeconds() < until) {
                 c.Send(upload);
                 c.WaitForCut(0.02);
             }
         }},
        {"a second hello", Outcome::Cut, true, [](HostileConnection& c) { c.Send(EncodeHello(HelloMsg{"0000", {}, 0, {}})); }},
        {"a hello of another version", Outcome::Cut, false,
         [](HostileConnection& c) { c.Join({{"version", "0.0.0-rogue"}}); }},
        {"a hello for another session", Outcome::Cut, false, [](HostileConnection& c) {
             c.Send(EncodeHello(HelloMsg{"none", {}, 0, {}}));
         }},
        {"no hello at all", Outcome::Cut, false, [](HostileConnection&) {}},
        {"a chat line with markup and control characters", Outcome::Kept, true,
         [](HostileConnection& c) {
             c.Send(Upload(PlayerJson(kHostileNickname, 0, "1")));
             c.WaitForCut(0.5);
             c.Send(Rpc(c.ObjectOf(c.Self()), kRpcChatToHost, ChatArgs(c.Self(), kHostileChat)));
         }},
    };
}

}  // namespace offroad::hostile
