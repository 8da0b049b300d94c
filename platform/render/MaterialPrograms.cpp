/*
 * Keeps one process-wide list of material programs and picks from it by shader name. Adding,
 * replacing and removing all work on that list, and a revision number moves with each change that
 * can leave an earlier lookup result stale. A caller that holds on to a found program compares the
 * revision and looks it up again when it has moved.
 */
#include "platform/render/MaterialPrograms.h"

#include <memory>
#include <vector>

namespace eng {

namespace {

struct Registry {
    // Few entries, looked up for every drawn part: a flat list beats a map here.
    std::vector<std::unique_ptr<MaterialProgram>> programs;
    uint64_t revision = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

bool Matches(const MaterialProgram& p, std::string_view shader) {
    // substr stops at the end of a shorter shader name, so a name shorter than the prefix simply
    // compares unequal.
    return p.matchesPrefix ? shader.substr(0, p.name.size()) == p.name : shader == p.name;
}

}  // namespace

namespace MaterialPrograms {

void Add(MaterialProgram program) {
    Registry& r = TheRegistry();
    for (auto& existing : r.programs) {
        if (existing->name != program.name || existing->matchesPrefix != program.matchesPrefix) continue;
        const bool same = existing->vertexSource == program.vertexSource &&
                          existing->fragmentSource == program.fragmentSource && existing->renderType == program.renderType;
        if (same) {
            existing->applyValues = std::move(program.applyValues);
            return;
        }
        *existing = std::move(program);
        // The object keeps its address but now holds other sources, so pointer comparison alone
        // would miss the change.
        ++r.revision;
        return;
    }
    r.programs.push_back(std::make_unique<MaterialProgram>(std::move(program)));
    ++r.revision;
}

bool Remove(std::string_view name) {
    Registry& r = TheRegistry();
    const auto before = r.programs.size();
    std::erase_if(r.programs, [&](const auto& p) { return p->name == name; });
    if (r.programs.size() == before) return false;
    ++r.revision;
    return true;
}

const MaterialProgram* Find(std::string_view shader) {
    const MaterialProgram* best = nullptr;
    for (const auto& p : TheRegistry().programs) {
        if (!Matches(*p, shader)) continue;
        if (!p->matchesPrefix) return p.get();
        // With prefixes "Car" and "Car/Paint", the name "Car/Paint/Red" takes the second, 9
        // characters against 3.
        if (!best || p->name.size() > best->name.size()) best = p.get();
    }
    return best;
}

uint64_t Revision() { return TheRegistry().revision; }

}  // namespace MaterialPrograms

std::string_view RenderTypeOf(std::string_view shader) {
    if (shader == "Standard") return "Opaque";
    const MaterialProgram* p = MaterialPrograms::Find(shader);
    return p ? std::string_view(p->renderType) : std::string_view();
}

}  // namespace eng
