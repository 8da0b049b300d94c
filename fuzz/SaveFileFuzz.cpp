// The player's save-file reader on arbitrary bytes, straight and through the save cipher. Beyond
// not crashing: a refused text changes nothing; an accepted one leaves no record null and writes
// out as text that reads back, without a warning, to the same text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/SaveCipher.h"

namespace {

using offroad::GameData;

void Check(bool condition) {
    if (!condition) std::abort();
}

template <class List>
void CheckEntries(const List& list) {
    for (const auto& entry : list) Check(entry != nullptr);
}

void CheckNoNulls(const GameData& g) {
    CheckEntries(g.vehicleDatas);
    for (const auto& v : g.vehicleDatas) {
        CheckEntries(v->axleDatas);
        CheckEntries(v->suspensionsData);
        CheckEntries(v->partDatas);
        CheckEntries(v->decalsData.layer_datas);
        CheckEntries(v->upgradeData.gearboxDatas);
        CheckEntries(v->upgradeData.transfercaseDatas);
    }
    CheckEntries(g.blueprintDatas);
    CheckEntries(g.trailsData);
    CheckEntries(g.mailDeliveryDatas);
    CheckEntries(g.taxiDatas);
    CheckEntries(g.rescueDatas);
    CheckEntries(g.transportDatas);
}

// Nesting depth of brackets outside texts, to tell our depth limit from a real disagreement.
size_t Depth(std::string_view text) {
    size_t depth = 0, deepest = 0;
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\') ++i;
            else if (c == '"') inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

bool LibraryRefusesForOverflow(std::string_view body) {
    try {
        (void)nlohmann::json::parse(body.begin(), body.end());
    } catch (const nlohmann::json::out_of_range& e) {
        return e.id == 406;  // "number overflow"
    } catch (const nlohmann::json::exception&) {
    }
    return false;
}

std::string Written(const GameData& g) { return eng::Json::Write(GameData::Fields(), &g); }

void Exercise(std::string_view text) {
    // Our parser and the JSON library must agree on what is JSON. Known differences: our depth
    // limit and the library taking a NUL byte for the end of the text, where we are the stricter;
    // numbers beyond a double, which the library refuses and we leave to the field that reads them.
    {
        eng::JsonDocument doc;
        std::string error;
        size_t offset = 0;
        const bool ours = doc.Parse(text, error, offset);
        const bool theirs = nlohmann::json::accept(text.begin(), text.end());
        if (ours && !theirs) Check(LibraryRefusesForOverflow(text));
        if (!ours && theirs)
            Check(Depth(text) >= eng::JsonDocument::MaxDepth || text.find('\0') != std::string_view::npos);
    }

    auto game = std::make_unique<GameData>();
    const std::string before = Written(*game);
    const eng::JsonReadResult r = offroad::GameDataController::ReadSaveText(text, *game, "Fuzz");
    if (!r.ok) {
        Check(!r.error.empty() && r.errorOffset <= text.size());
        Check(Written(*game) == before);  // a refused text changes nothing
        return;
    }
    CheckNoNulls(*game);
    const std::string written = Written(*game);
    auto again = std::make_unique<GameData>();
    const eng::JsonReadResult r2 = offroad::GameDataController::ReadSaveText(written, *again, "Fuzz");
    Check(r2.ok && r2.warnings.empty());
    Check(Written(*again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Exercise(bytes);
    // The same bytes as a save file: most fail to decipher, which must be a clean error.
    const eng::CipherResult plain = eng::SaveCipher::DecryptText(bytes, eng::CipherKey::Defaults());
    if (plain.ok) Exercise(plain.bytes);
    else Check(plain.bytes.empty() && !plain.error.empty());
    return 0;
}
