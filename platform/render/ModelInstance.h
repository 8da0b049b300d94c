#pragma once
// Puts a model file's object tree under this object: documents name a model by path, and the
// tree (with the node names that code looks up) appears as children when the component is
// created, or earlier when someone that needs the tree asks for it with Build.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace eng {

class ModelInstance : public Component {
    ENG_COMPONENT(ModelInstance)

    // Under the streaming-assets folder, as "Models/Vehicles/scout.glb".
    std::string model;
    ENG_FIELDS(ModelInstance, model)

    void Awake() override { Build(); }
    // Adds the tree once; a copy of a built instance is built already. False when the model
    // could not be loaded (logged).
    bool Build();
    bool IsBuilt() const { return built; }

    // Builds every instance at or below root that is not built yet, inactive ones included.
    static void BuildAll(GameObject* root);

private:
    bool built = false;
};

}  // namespace eng
