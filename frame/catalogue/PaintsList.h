#pragma once
// The catalogue of finishes. A rims finish is applied to every rim of an axle.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"

namespace offroad {

class RimsPaint {
public:
    std::string id;
    std::string display_name;
    eng::PictureRef icon;
    float metallic = 0.0f;
    float smoothness = 0.0f;
    ENG_FIELDS(RimsPaint, id, display_name, icon, metallic, smoothness)
};

// A finish of a body part that is not painted with the body: the same values as a rims finish.
using PartPaint = RimsPaint;

// A body finish: the values it writes into the body's paint material.
class BodyPaint {
public:
    std::string id;
    std::string display_name;
    eng::PictureRef icon;
    float metallic = 0.0f;
    float smoothness = 0.0f;
    float fresnel_amount = 0.0f;
    float fresnel_scale = 0.0f;
    float fresnel_bias = 0.0f;
    float fresnel_power = 0.0f;
    eng::Color fresnel_color = eng::Color::White();
    float coat_amount = 0.0f;
    float coat_smoothness = 0.0f;
    ENG_FIELDS(BodyPaint, id, display_name, icon, metallic, smoothness, fresnel_amount, fresnel_scale, fresnel_bias,
               fresnel_power, fresnel_color, coat_amount, coat_smoothness)
};

class PaintsList : public eng::Component {
    ENG_COMPONENT(PaintsList)

    static eng::Handle<PaintsList> instance;

    // In every list the first entry is the default finish.
    std::vector<std::shared_ptr<BodyPaint>> bodyPaints;
    std::vector<std::shared_ptr<RimsPaint>> rimsPaints;
    std::vector<std::shared_ptr<PartPaint>> partPaints;
    ENG_FIELDS(PaintsList, bodyPaints, rimsPaints, partPaints)

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.Get() == this) instance = nullptr;
    }

    // The finish with that id, else the first; none only when the list is empty.
    std::shared_ptr<BodyPaint> GetBodyPaint(const std::string& id) const;
    std::shared_ptr<RimsPaint> GetRimsPaint(const std::string& id) const;
    std::shared_ptr<PartPaint> GetPartPaint(const std::string& id) const;
};

}  // namespace offroad
