// The populating reader on arbitrary bytes, straight and through the save cipher. Beyond not
// crashing: whatever it accepts must leave no record null, and must write out as text that reads
// back to the same text.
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

void Exercise(std::string_view text) {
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
