/*
 * Resolves a finish id to a catalogue entry. The three getters share one linear search that falls
 * back to the front entry, so an unknown id still yields a finish.
 */
#include "frame/catalogue/PaintsList.h"

namespace offroad {

eng::Handle<PaintsList> PaintsList::instance;

namespace {
template <class Paint>
std::shared_ptr<Paint> NamedOrFirst(const std::vector<std::shared_ptr<Paint>>& paints, const std::string& id) {
    // Null entries are passed over, and of duplicate ids the earliest wins.
    for (const auto& p : paints)
        if (p && p->id == id) return p;
    return paints.empty() ? nullptr : paints.front();
}
}  // namespace

std::shared_ptr<BodyPaint> PaintsList::GetBodyPaint(const std::string& id) const { return NamedOrFirst(bodyPaints, id); }

std::shared_ptr<RimsPaint> PaintsList::GetRimsPaint(const std::string& id) const { return NamedOrFirst(rimsPaints, id); }

std::shared_ptr<PartPaint> PaintsList::GetPartPaint(const std::string& id) const { return NamedOrFirst(partPaints, id); }

}  // namespace offroad
