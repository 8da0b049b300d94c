#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace offroad {

// A vehicle's decal layers, in layer order.
class DecalsData {
public:
    class LayerData {
    public:
        std::string name_id;
        std::string cat_id;
        bool mirror = false;
        eng::Vector3 position{0.0f};
        eng::Quaternion rotation{1, 0, 0, 0};
        eng::Color color = eng::Color::White();
        float angle = 0.0f;
        float size = 0.0f;
        std::string shading;

        LayerData() = default;
        LayerData(std::string name_id_, std::string cat_id_, bool mirror_, eng::Vector3 position_,
                  eng::Quaternion rotation_, eng::Color color_, float angle_, float size_, std::string shading_)
            : name_id(std::move(name_id_)), cat_id(std::move(cat_id_)), mirror(mirror_), position(position_),
              rotation(rotation_), color(color_), angle(angle_), size(size_), shading(std::move(shading_)) {}

        // The category and the rotation's w are not compared; positions within 0.01 of each other
        // and rotation x, y, z within 0.001 count as equal.
        bool IsEquals(const LayerData* other) const;

        ENG_FIELDS(LayerData, name_id, cat_id, mirror, position, rotation, color, angle, size, shading)
    };

    std::vector<std::shared_ptr<LayerData>> layer_datas;

    static constexpr size_t maxLayers = 16;
    static constexpr float minSize = 0.25f;
    static constexpr float maxSize = 30.0f;
    // The layers a vehicle shows, whoever wrote the record: the first maxLayers layers that are
    // there, their sizes in [minSize, maxSize] and their angles finite.
    std::vector<LayerData> ShownLayers() const;

    DecalsData() = default;
    explicit DecalsData(std::vector<std::shared_ptr<LayerData>> layers) : layer_datas(std::move(layers)) {}
    // A new list of copied layers; a copy of no record has an empty list.
    static DecalsData CopyOf(const DecalsData* source);

    bool IsEquals(const DecalsData* other) const;

    ENG_FIELDS(DecalsData, layer_datas)
};

}  // namespace offroad
