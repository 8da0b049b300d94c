/*
 * Fills the component's spline list from a JSON file when it wakes. Awake reads the text, has
 * ReadSplines turn it into a temporary list, and then appends one spline or all of them; a failure
 * at any stage is logged and leaves the existing list as it was. ReadSplines is static and touches
 * no component state.
 */
#include "platform/core/SplineContainer.h"

#include <cmath>

#include "platform/core/JsonDocument.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace eng {

// Splines gather in a local list and reach out only once every knot has passed, so one bad knot
// rejects the whole text. Entries already in out stay in front. An empty list of knots is
// accepted.
bool SplineContainer::ReadSplines(std::string_view text, std::vector<Spline>& out, std::string& why) {
    JsonDocument document;
    size_t at = 0;
    if (!document.Parse(text, why, at)) {
        why += " at byte " + std::to_string(at);
        return false;
    }
    const JsonNode* list = document.Root().IsObject() ? document.Root().Find("splines") : nullptr;
    if (!list || !list->IsArray()) {
        why = "no list of splines";
        return false;
    }
    std::vector<Spline> read;
    for (size_t s = 0; s < list->Size(); ++s) {
        const JsonNode& entry = list->At(s);
        const JsonNode* knots = entry.IsObject() ? entry.Find("knots") : nullptr;
        if (!knots || !knots->IsArray()) {
            why = "spline " + std::to_string(s) + " has no list of knots";
            return false;
        }
        Spline spline;
        spline.knots.reserve(knots->Size());
        for (size_t k = 0; k < knots->Size(); ++k) {
            const JsonNode& knot = knots->At(k);
            Vector3 p(0.0f);
            bool ok = knot.IsArray() && knot.Size() == 3;
            // The size test comes first and ok guards the loop, so no element is read from a knot
            // of the wrong shape.
            for (size_t c = 0; ok && c < 3; ++c) ok = knot.At(c).GetFloat(p[static_cast<int>(c)]) && std::isfinite(p[static_cast<int>(c)]);
            if (!ok) {
                why = "spline " + std::to_string(s) + " knot " + std::to_string(k) + " is not three finite numbers";
                return false;
            }
            spline.knots.push_back(p);
        }
        read.push_back(std::move(spline));
    }
    out.insert(out.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

void SplineContainer::Awake() {
    if (source.empty() || loaded.value) return;
    // Set before the read, so a failed file is not tried again if Awake runs again.
    loaded.value = true;
    std::string text, why;
    if (!Paths::ReadFile(Paths::ContentFolder() + "/" + source, text)) {
        Log::Error("SplineContainer: " + source + " cannot be read; no splines added");
        return;
    }
    std::vector<Spline> read;
    if (!ReadSplines(text, read, why)) {
        Log::Error("SplineContainer: " + source + ": " + why + "; no splines added");
        return;
    }
    // Any negative index takes all. With three splines in the file, 2 takes the last and 3 is
    // logged as an error.
    if (sourceIndex < 0) {
        splines.insert(splines.end(), read.begin(), read.end());
    } else if (static_cast<size_t>(sourceIndex) < read.size()) {
        splines.push_back(read[static_cast<size_t>(sourceIndex)]);
    } else {
        Log::Error("SplineContainer: " + source + " has " + std::to_string(read.size()) + " splines, none at " +
                   std::to_string(sourceIndex));
    }
}

}  // namespace eng
