#pragma once
// Splines on an object, in world space. They are set in the document, or read when the component
// is created from a file under the content folder:
//   {"splines": [{"knots": [[x, y, z], ...]}, ...]}
// sourceIndex picks one spline of the file (-1 takes them all); they follow any set in the document.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Spline.h"

namespace eng {

class SplineContainer : public Component {
    ENG_COMPONENT(SplineContainer)

public:
    std::vector<Spline> splines;
    std::string source;
    int sourceIndex = -1;
    ENG_FIELDS(SplineContainer, splines, source, sourceIndex)

    void Awake() override;

    // The splines of a file's text, or false with the reason (nothing is added then).
    static bool ReadSplines(std::string_view text, std::vector<Spline>& out, std::string& why);

    // The first spline, or none.
    const Spline* Main() const { return splines.empty() ? nullptr : &splines.front(); }

private:
    Unshared<bool> loaded;
};

}  // namespace eng
