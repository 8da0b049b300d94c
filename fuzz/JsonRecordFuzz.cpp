// The populating reader on arbitrary bytes, straight and through the save cipher. Beyond not
// crashing: whatever it accepts must leave no record null, and must write out as text that reads
// back to the same text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/SaveCipher.h"
#include "tests/platform/core/SampleRecords.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckNoNulls(const sample::Game& g) {
    for (const auto& v : g.vehicleDatas) {
        Check(v && v->paintData && v->decalsData && v->upgradeData);
        for (const auto& l : v->decalsData->layer_datas) Check(l != nullptr);
        for (const auto& b : v->upgradeData->gearboxDatas) Check(b != nullptr);
    }
    for (const auto& r : g.rescueDatas) Check(r != nullptr);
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

void Exercise(std::string_view text) {
    // Our parser and the JSON library must agree on what is JSON.
    eng::JsonDocument doc;
    std::string error;
    size_t offset = 0;
    const bool ours = doc.Parse(text, error, offset);
    // The library skips a leading byte-order mark itself, as we do.
    const std::string_view body = text;
    const bool theirs = nlohmann::json::accept(body.begin(), body.end());
    // Known differences. Where we are the stricter: our depth limit, and the library taking a NUL
    // byte for the end of the text. Where the library is: it refuses numbers beyond a double,
    // while we leave those to the field that reads them.
    if (ours && !theirs) Check(LibraryRefusesForOverflow(body));
    if (!ours && theirs)
        Check(Depth(body) >= eng::JsonDocument::MaxDepth || body.find('\0') != std::string_view::npos);

    sample::Game game = sample::MakeGame(1, 1);
    const std::string before = eng::Json::Write(game);
    const eng::JsonReadResult r = eng::Json::Populate(game, text);
    if (!r.ok) {
        Check(!r.error.empty() && r.errorOffset <= text.size());
        Check(eng::Json::Write(game) == before);  // a failed read changes nothing
        return;
    }
    CheckNoNulls(game);
    const std::string written = eng::Json::Write(game);
    sample::Game again;
    const eng::JsonReadResult r2 = eng::Json::Populate(again, written);
    Check(r2.ok && r2.warnings.empty());
    Check(eng::Json::Write(again) == written);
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
