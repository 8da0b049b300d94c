#pragma once
// Free roam's finds for the content folder: the crate, drop, token, card and station models, their
// sounds and panel pictures, the find templates, and each map's places (a surface of points over
// dry ground and paths along its roads) with the station beside the free-roam start.
#include <string>

namespace contentgen {

bool WriteFindsContent(const std::string& root);

}  // namespace contentgen
