#include "world/hud/PeerText.h"

#include "platform/ui/InputField.h"

namespace offroad {

std::string InertPeerText(std::string_view text, int maxUnits) {
    if (maxUnits <= 0) return {};
    // Cut first: a 10 kB line costs no more than a short one past this point.
    std::string cut = eng::ui::InputField::Truncate(std::string(text.substr(0, static_cast<size_t>(maxUnits) * 4)),
                                                    maxUnits);
    for (char& c : cut)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return cut;
}

}  // namespace offroad
