// Writing and reading the saved state, cipher included, for a record tree of about 100 KB.
#include <benchmark/benchmark.h>

#include "platform/core/JsonRecord.h"
#include "platform/core/SaveCipher.h"
#include "tests/platform/core/SampleRecords.h"

namespace {

// About 100 KB of JSON: 60 fully dressed vehicles and 200 tasks.
const sample::Game& Tree() {
    // Built on the first call and then shared by the benchmarks below. Each of them calls Tree()
    // before its timed loop, so the building is never measured, and the const reference keeps one
    // benchmark from changing the records another will use.
    static const sample::Game game = sample::MakeGame(60, 200);
    return game;
}

// The text is a new string on each pass, so its allocation is part of the measured time.
void JsonWrite(benchmark::State& state) {
    const sample::Game& game = Tree();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = eng::Json::Write(game);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
    // The tree never changes, so the size from the last pass holds for all of them: 50 passes over
    // 100,000 bytes count as 5,000,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(JsonWrite)->Unit(benchmark::kMicrosecond);

void JsonPopulate(benchmark::State& state) {
    // Written once before the timing, which leaves only the reading in the loop.
    const std::string text = eng::Json::Write(Tree());
    for (auto _ : state) {
        // A new record on each pass, so Populate fills an empty target and not one that already
        // holds the vehicles and tasks. Its construction and destruction are timed too.
        sample::Game game;
        const eng::JsonReadResult r = eng::Json::Populate(game, text);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(game);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonPopulate)->Unit(benchmark::kMicrosecond);

void CipherEncrypt(benchmark::State& state) {
    const std::string text = eng::Json::Write(Tree());
    const eng::CipherKey key = eng::CipherKey::Defaults();
    for (auto _ : state) benchmark::DoNotOptimize(eng::SaveCipher::Encrypt(text, key));
    // The rate counts bytes of plain text going in, not bytes of cipher text coming out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CipherEncrypt)->Unit(benchmark::kMicrosecond);

// What a save does: the JSON text, enciphered.
void SaveWriteWithCipher(benchmark::State& state) {
    const sample::Game& game = Tree();
    const eng::CipherKey key = eng::CipherKey::Defaults();
    size_t bytes = 0;
    for (auto _ : state) {
        // Here the JSON is written inside the loop, unlike in CipherEncrypt, so the time should
        // come near JsonWrite and CipherEncrypt together.
        const eng::CipherResult c = eng::SaveCipher::Encrypt(eng::Json::Write(game), key);
        bytes = c.bytes.size();
        benchmark::DoNotOptimize(c);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SaveWriteWithCipher)->Unit(benchmark::kMicrosecond);

// What a load does: decipher, check it is text, parse and populate.
void SaveReadWithCipher(benchmark::State& state) {
    const eng::CipherKey key = eng::CipherKey::Defaults();
    // The file is enciphered once, with the same key the loop deciphers with; the two must stay
    // the same or the read fails.
    const std::string file = eng::SaveCipher::Encrypt(eng::Json::Write(Tree()), key).bytes;
    for (auto _ : state) {
        const eng::CipherResult plain = eng::SaveCipher::DecryptText(file, key);
        sample::Game game;
        const eng::JsonReadResult r = eng::Json::Populate(game, plain.bytes);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(game);
    }
    // The rate counts the enciphered file's bytes, while JsonPopulate counts those of the JSON
    // text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(SaveReadWithCipher)->Unit(benchmark::kMicrosecond);

}  // namespace
// The read above split in two, parsing and populating from the parsed nodes; and, for comparison,
// the general JSON library's parse of the same text into its tree.
namespace {

void ParseOnly(benchmark::State& state) {
    const std::string text = eng::Json::Write(Tree());
    for (auto _ : state) {
        // A new document on each pass, so building the nodes and releasing them are both in the
        // time.
        eng::JsonDocument doc;
        std::string error;
        size_t offset = 0;
        if (!doc.Parse(text, error, offset)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMicrosecond);

void LibraryParseForComparison(benchmark::State& state) {
    const std::string text = eng::Json::Write(Tree());
    for (auto _ : state) {
        // The pointer pair lets the library read the string in place. It throws on malformed text,
        // so there is no result to check.
        nlohmann::json j = nlohmann::json::parse(text.data(), text.data() + text.size());
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(LibraryParseForComparison)->Unit(benchmark::kMicrosecond);

void PopulateFromParsed(benchmark::State& state) {
    eng::JsonDocument parsed;
    std::string error;
    size_t offset = 0;
    parsed.Parse(eng::Json::Write(Tree()), error, offset);
    // Parsing is done by now, so this loop and ParseOnly show how the time of JsonPopulate
    // divides.
    for (auto _ : state) {
        sample::Game game;
        // A new context on each pass, so nothing noted while reading one record carries over to
        // the next.
        eng::JsonReadContext ctx;
        eng::Json::PopulateFromValue(game, parsed.Root(), ctx);
        benchmark::DoNotOptimize(game);
    }
}
BENCHMARK(PopulateFromParsed)->Unit(benchmark::kMicrosecond);

}  // namespace
