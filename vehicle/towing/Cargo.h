#pragma once
// Marks a cargo load (the boxes a transport trailer carries); it has no behaviour of its own.
#include "platform/core/Component.h"

namespace offroad {

class Cargo : public eng::Component {
    ENG_COMPONENT(Cargo)
};

}  // namespace offroad
