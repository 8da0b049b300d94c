// A directory, a game hosting from the lobby and a game joined by its code that drives and stops;
// then a hostile program plays its table against the host, one connection a row. The host runs
// on, each bad row's peer is cut, the joined game still shows the same players with its truck
// where it left it and only the inert chat line, neither save file takes anything, and the
// directory refuses most of the 10,000 joins by code.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GameFolderTest.h"
#include "tests/app/OnlinePlayGames.h"
#include "tests/app/hostile/HostileRows.h"

namespace {

using namespace offroad::onlinetest;
using offroad::testing::SaveTextIn;

class OnlinePlayHostileRoadTest : public OnlineGames {};

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        auto j = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
        if (!j.is_discarded() && j.is_object()) lines.push_back(std::move(j));
        start = end + 1;
    }
    return lines;
}

// What a peer shows of another player's text: control characters made spaces.
std::string Inert(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

bool HasControl(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

double Distance(const nlohmann::json& a, const nlohmann::json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[1].get<double>() - b[1].get<double>(),
                      a[2].get<double>() - b[2].get<double>());
}

const nlohmann::json* PlayerIn(const nlohmann::json& session, int id) {
    for (const auto& p : session["players"])
        if (p["id"].get<int>() == id) return &p;
    return nullptr;
}

// The fields of a save the hostile rows aim at: balances, nickname, the vehicles and the garage.
nlohmann::json Aimed(const std::string& save) {
    auto j = nlohmann::json::parse(save, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nullptr;
    nlohmann::json out;
    for (const char* key : {"cash", "gold", "user_nickname", "vehicleDatas", "garageData"})
        out[key] = j.contains(key) ? j[key] : nullptr;
    return out;
}

TEST_F(OnlinePlayHostileRoadTest, EveryBadRowsPeerIsCutAndNoOtherPeerOrSaveChanges) {
    const std::string code = Host("140 quit\n");
    ASSERT_EQ(code.size(), 4u);
    Player& host = *players.front();
    Player& joiner = Start("joiner", JoinByCode(code, "24 key w down\n28 key w up\n28 key space down\n130 quit\n"));
    ASSERT_TRUE(WaitFor([&] { return AllSeeAll(All(), code, 2); }, 90.0)) << host.process.Output();

    // The joined game has driven and stands on its handbrake (its last two seconds within a few centimetres):
    // where it stands is where its truck must stay.
    nlohmann::json stood;
    int joinerId = 0;
    ASSERT_TRUE(WaitFor([&] {
        const auto lines = Trace(joiner.trace());
        if (lines.empty() || lines.back()["time"].get<double>() < 34.0 || !lines.back()["vehicle"].is_object()) return false;
        const auto s = LastSession(lines);
        if (!s.is_object()) return false;
        for (const auto& p : s["players"])
            if (p["local"].get<bool>()) {
                joinerId = p["id"].get<int>();
                stood = p["vehicle"];
            }
        if (!stood.is_array()) return false;
        const double now = lines.back()["time"].get<double>();
        for (auto it = lines.rbegin(); it != lines.rend() && (*it)["time"].get<double>() > now - 2.0; ++it)
            if (!(*it)["vehicle"].is_object() || Distance((*it)["vehicle"]["position"], stood) > 0.05) return false;
        return true;
    }, 90.0)) << joiner.process.Output();
    const auto firstLines = Trace(joiner.trace());
    nlohmann::json start;
    for (const auto& l : firstLines)
        if (l["vehicle"].is_object()) {
            start = l["vehicle"]["position"];
            break;
        }
    ASSERT_TRUE(start.is_array());
    EXPECT_GT(Distance(start, stood), 3.0) << "the joined game did not drive";
    std::set<int> ids;
    const auto before = LastSession(firstLines);
    for (const auto& p : before["players"]) ids.insert(p["id"].get<int>());
    ASSERT_EQ(ids.size(), 2u);
    const size_t joinerLinesBefore = firstLines.size();

    // A map saves a few seconds after it starts; what is there now must be there after the rows.
    ASSERT_TRUE(WaitFor([&] { return !SaveTextIn(host.dir.string()).empty() && !SaveTextIn(joiner.dir.string()).empty(); },
                        20.0));
    const std::string hostSave = SaveTextIn(host.dir.string()), joinerSave = SaveTextIn(joiner.dir.string());

    offroad::testing::ChildProcess hostile({OFFROAD_HOSTILE_PEER, "--directory", "127.0.0.1:" + std::to_string(port),
                                            "--code", code},
                                           (root / "hostile.log").string());
    ASSERT_TRUE(WaitFor([&] { return !hostile.Running(); }, 150.0)) << hostile.Output();
    const auto report = JsonLines(hostile.Output());

    // Every row ran, and every bad one ended with its peer cut.
    const auto rows = offroad::hostile::HostileRows();
    size_t seen = 0;
    long long lastRowAt = 0;
    for (const auto& line : report) {
        if (!line.contains("row")) continue;
        SCOPED_TRACE(line["row"].get<std::string>());
        ++seen;
        lastRowAt = line["clock_ms"].get<long long>();
        ASSERT_TRUE(line["ready"].get<bool>()) << "the row's peer could not join";
        EXPECT_EQ(line["cut"].get<bool>(), line["expect"] == "cut");
    }
    EXPECT_EQ(seen, rows.size()) << hostile.Output();

    // The joins by code are the directory's to limit: a burst, then a few a second.
    nlohmann::json lookups;
    for (const auto& line : report)
        if (line.contains("lookups")) lookups = line;
    ASSERT_TRUE(lookups.is_object()) << hostile.Output();
    EXPECT_EQ(lookups["answered"], 10000);
    EXPECT_EQ(lookups["other"], 0);
    EXPECT_GT(lookups["refused"].get<int>(), 9500);
    EXPECT_GE(lookups["found"].get<int>(), 1);
    std::fprintf(stderr, "joins by code: %d found, %d refused of %d\n", lookups["found"].get<int>(),
                 lookups["refused"].get<int>(), lookups["lookups"].get<int>());

    // The host runs on, its trace going on past the last row.
    ASSERT_TRUE(host.process.Running()) << host.process.Output();
    ASSERT_TRUE(WaitFor([&] {
        const auto s = LastSession(Trace(host.trace()));
        return s.is_object() && s["clock_ms"].get<long long>() > lastRowAt + 2000 && s["players"].size() == 2;
    }, 20.0)) << host.process.Output();

    // The joined game: the same players, its truck where it left it, shown there by the host too.
    const auto after = Trace(joiner.trace());
    const auto last = LastSession(after);
    ASSERT_TRUE(last.is_object());
    std::set<int> idsAfter;
    for (const auto& p : last["players"]) idsAfter.insert(p["id"].get<int>());
    EXPECT_EQ(idsAfter, ids);
    const nlohmann::json* own = PlayerIn(last, joinerId);
    ASSERT_NE(own, nullptr);
    EXPECT_LT(Distance((*own)["vehicle"], stood), 0.5);
    const auto hostLast = LastSession(Trace(host.trace()));
    const nlohmann::json* onHost = PlayerIn(hostLast, joinerId);
    ASSERT_NE(onHost, nullptr);
    ASSERT_TRUE((*onHost)["vehicle"].is_array());
    EXPECT_LT(Distance((*onHost)["vehicle"], stood), 1.0);
    // Nor did it move, or see a line but the kept row's, at any moment of the rows.
    const std::string line = Inert(offroad::hostile::kHostileNickname) + ":" + Inert(offroad::hostile::kHostileChat);
    for (size_t i = joinerLinesBefore; i < after.size(); ++i) {
        const auto& s = after[i]["session"];
        if (!s.is_object()) continue;
        if (const nlohmann::json* p = PlayerIn(s, joinerId); p && (*p)["vehicle"].is_array()) {
            EXPECT_LT(Distance((*p)["vehicle"], stood), 0.5) << "at line " << i;
        }
        EXPECT_LE(s["chat_lines"].get<int>(), 1);
        EXPECT_FALSE(HasControl(s["last_chat"].get<std::string>()));
        for (const auto& p : s["players"]) EXPECT_FALSE(HasControl(p["nickname"].get<std::string>()));
    }
    for (Player* p : {&host, &joiner}) {
        const auto s = LastSession(Trace(p->trace()));
        EXPECT_EQ(s["chat_lines"], 1);
        EXPECT_EQ(s["last_chat"], line);
    }

    // Nothing of it reached either save file.
    EXPECT_EQ(SaveTextIn(host.dir.string()), hostSave);
    EXPECT_EQ(SaveTextIn(joiner.dir.string()), joinerSave);
    ASSERT_TRUE(WaitFor([&] { return !host.process.Running() && !joiner.process.Running(); }, 90.0));
    EXPECT_EQ(Aimed(SaveTextIn(host.dir.string())), Aimed(hostSave));
    EXPECT_EQ(Aimed(SaveTextIn(joiner.dir.string())), Aimed(joinerSave));
}

}  // namespace
