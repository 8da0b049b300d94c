#pragma once
// The running gear under the vehicles: the moving pieces of every suspension (arms, links, rods,
// coil springs, leaf packs, solid axles, knuckles, drive shafts, steering rams), each a unit along
// its bone's forward axis that the templates scale to length, and one crossmember per suspension
// set in three levels of detail, written as .glb under the content folder.
#include <string>

namespace contentgen {

// Writes every model under root/Models/Suspensions; false when one could not be written.
bool WriteSuspensionModels(const std::string& root);

}  // namespace contentgen
