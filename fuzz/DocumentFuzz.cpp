// The document loader on arbitrary bytes, as a scene and as a template. Beyond not crashing: a
// document read without errors gives objects whose references all point inside it, and a copy
// made by Instantiate whose references point inside the copy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/content/Document.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "tests/platform/content/TestComponents.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Inside(const eng::GameObject* object, const eng::GameObject* root) {
    for (const eng::Transform* t = object->transform(); t; t = t->parent())
        if (t == root->transform()) return true;
    return false;
}

void CheckReferences(const eng::GameObject* root, const std::vector<std::shared_ptr<eng::GameObject>>& roots) {
    auto inDocument = [&](const eng::GameObject* o) {
        if (!o) return true;
        for (const auto& r : roots)
            if (Inside(o, r.get())) return true;
        return false;
    };
    for (auto* lamp : root->FindComponentsBelow<contenttest::Lamp>(true)) {
        Check(inDocument(lamp->targetObject.Get()));
        Check(!lamp->pivot || inDocument(lamp->pivot->gameObject));
        Check(!lamp->hinge || inDocument(lamp->hinge->gameObject));
        for (const auto& h : lamp->hinges) Check(!h || inDocument(h->gameObject));
        for (const auto& call : lamp->onLit.persistentCalls) Check(call.target && inDocument(call.target.Get()));
        Check(lamp->shared != nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        contenttest::RegisterTestComponents();
        return true;
    }();
    (void)ready;
    eng::HeadlessRuntime rt;
    eng::LogCapture quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Template paths point nowhere: reading files is not what is fuzzed here.
    const std::string base = "/nonexistent-offroad-fuzz";

    eng::DocumentResult scene = eng::Documents::ReadScene("Fuzz.json", text, base);
    Check(scene.ok == scene.errors.empty());
    Check(scene.ok || scene.roots.empty());
    for (const auto& root : scene.roots) CheckReferences(root.get(), scene.roots);

    eng::DocumentResult templ = eng::Documents::ReadTemplate("Fuzz.json", text, base);
    Check(templ.ok == templ.errors.empty());
    Check(!templ.ok || templ.roots.size() == 1);
    if (templ.ok) {
        CheckReferences(templ.roots[0].get(), templ.roots);
        eng::GameObject* copy = eng::Instantiate(templ.roots[0].get());
        Check(copy != nullptr);
        CheckReferences(copy, {std::shared_ptr<eng::GameObject>(copy->shared_from_this(), copy)});
        rt.Step();
    }
    return 0;
}
