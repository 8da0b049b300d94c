#pragma once

namespace offroad {

// The garage's component types for documents; once, before documents that name them are read.
void RegisterGarageTypes();

}  // namespace offroad
