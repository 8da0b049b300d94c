#pragma once
// The decal catalogue's pictures (white shapes with a dark edge, to be tinted) and the catalogue
// template that names them.
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Image.h"

namespace contentgen {

struct DecalPicture {
    std::string category;  // category id
    std::string name;      // item id
    eng::Image image;
};

// 40 decals in five categories: numbers, flames, stripes, logos, mud.
std::vector<DecalPicture> DecalPictures();
// The pictures under Pictures/Decals/, the category buttons, and Templates/Catalogue/DecalsList.json.
bool WriteDecalContent(const std::string& root);

}  // namespace contentgen
