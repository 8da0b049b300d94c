#include "frame/catalogue/PaintsList.h"

namespace offroad {

eng::Handle<PaintsList> PaintsList::instance;

std::shared_ptr<RimsPaint> PaintsList::GetRimsPaint(const std::string& id) const {
    for (const auto& p : rimsPaints)
        if (p && p->id == id) return p;
    return rimsPaints.empty() ? nullptr : rimsPaints.front();
}

}  // namespace offroad
