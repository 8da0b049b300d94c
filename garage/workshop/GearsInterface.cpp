/*
 * Builds one slider for each gear ratio of a gearbox or transfer case, plus one for a gearbox's
 * final ratio, and writes their values into the tune record. The two setup methods keep a shared
 * pointer to that record and a copy of the catalogue ratios, then rebuild the row. At most one of
 * the two records is held at a time, and it tells OnSliderChanged where a value belongs. A
 * slider's position in ratioSliders is the index of its ratio.
 */
#include "garage/workshop/GearsInterface.h"

#include "platform/core/GameObject.h"
#include "platform/ui/NumberFormat.h"

namespace offroad {

// The limits are opened wide before the value goes in, so those of the previous use cannot hold it
// back. The new limits follow, and the clamp comes last: a value of 7 with a range of 2 to 5 ends
// at 5. The quiet setter is used throughout because loading a slider is not a change by the
// player. AxlesInterface uses this too.
void GearsInterface::PrepareSlider(CustomSlider& slider, float min, float max, float value, const std::string& format) {
    slider.SetValueQuietly(0.0f);
    slider.minValue = -99999.0f;
    slider.maxValue = 99999.0f;
    slider.value_format = format;
    slider.SetValueQuietly(value);
    slider.maxValue = max;
    slider.minValue = min;
    slider.SetValueQuietly(slider.ClampValue(slider.value));
    if (auto* l = slider.uiLabelMax.Get()) l->text = eng::ui::FormatNumber(max, format);
    if (auto* l = slider.uiLabelMin.Get()) l->text = eng::ui::FormatNumber(min, format);
    slider.RefreshValueLabel();
}

void GearsInterface::Clear() {
    for (auto& h : cleanObjects)
        if (auto* go = h.Get()) eng::Destroy(go);
    cleanObjects.clear();
    // Emptied together with the objects, so that the next row counts its ratios from index 0
    // again.
    ratioSliders.clear();
}

void GearsInterface::SetupGearbox(const VehicleUpgrades::Gearbox& item, std::shared_ptr<UpgradeData::GearboxData> data) {
    gearboxData = std::move(data);
    // The other record is let go, or slider values could be written into the part set up before. A
    // null record leaves an empty row.
    transfercaseData = nullptr;
    itemRatios = item.ratios;
    itemFinalRatio = item.finalRatioMlp;
    if (!gearboxData) return Clear();
    Build(item.ratios, gearboxData->ratios, gearboxData->final_mlp);
}

void GearsInterface::SetupTransfercase(const VehicleUpgrades::Transfercase& item,
                                       std::shared_ptr<UpgradeData::TransfercaseData> data) {
    transfercaseData = std::move(data);
    gearboxData = nullptr;
    itemRatios = item.ratios;
    // A transfer case has no final ratio; the 0 passed to Build means that no "FINAL" slider is
    // made.
    itemFinalRatio = 0.0f;
    if (!transfercaseData) return Clear();
    Build(item.ratios, transfercaseData->ratios, 0.0f);
}

void GearsInterface::Build(const std::vector<VehicleUpgrades::GearRatio>& ratios, std::vector<float>& data, float finalRatio) {
    // data is the record's own vector, so filling it up changes the record. With 5 catalogue
    // ratios and 3 stored ones, entries 3 and 4 are added from the catalogue.
    Clear();
    // A short tune would leave sliders with nothing behind them.
    for (size_t i = data.size(); i < ratios.size(); ++i) data.push_back(ratios[i].ratio);
    for (size_t i = 0; i < ratios.size(); ++i)
        AddCustomSlider(std::to_string(i + 1), ratios[i].min, ratios[i].max, data[i]);
    // Added after the ratios, so that it does not shift their indexes. Its slider_id sets it apart
    // from them.
    if (finalRatio != 0.0f)
        if (CustomSlider* s = AddCustomSlider("FINAL", 0.3f, 2.5f, finalRatio)) s->slider_id = "final";
}

CustomSlider* GearsInterface::AddCustomSlider(const std::string& label_name, float min, float max, float ratio) {
    if (!sliderPrefab) return nullptr;
    eng::GameObject* go = eng::Instantiate(sliderPrefab.Get(), slidersContainer.Get());
    if (!go) return nullptr;
    // Noted before the slider is looked for, so Clear also removes an object in which none is
    // found.
    cleanObjects.emplace_back(go);
    go->name = label_name == "FINAL" ? "Final" : "Ratio" + label_name;
    CustomSlider* slider = go->FindComponentBelow<CustomSlider>(true);
    if (!slider) return nullptr;
    if (auto* l = slider->uiSliderLabel.Get()) l->text = label_name;
    eng::Handle<GearsInterface> self(this);
    eng::Handle<CustomSlider> handle(slider);
    slider->OnValueChanged.Subscribe([self](CustomSlider* s) {
        if (GearsInterface* g = self.Get()) g->OnSliderChanged(s);
    });
    slider->OnTouchUp.Subscribe([self](CustomSlider*) {
        if (GearsInterface* g = self.Get()) g->OnSliderTouchUp.Invoke();
    });
    ratioSliders.push_back(handle);
    PrepareSlider(*slider, min, max, ratio, "F2");
    return slider;
}

void GearsInterface::OnSliderChanged(CustomSlider* slider) {
    if (!slider) return;
    if (slider->slider_id == "final") {
        if (gearboxData) gearboxData->final_mlp = slider->value;
        return;
    }
    std::vector<float>* data = gearboxData ? &gearboxData->ratios : transfercaseData ? &transfercaseData->ratios : nullptr;
    if (!data) return;
    // The slider is found by its place in the row; one with no matching entry in the record
    // changes nothing.
    for (size_t i = 0; i < ratioSliders.size(); ++i)
        if (ratioSliders[i].Get() == slider && i < data->size()) (*data)[i] = slider->value;
}

void GearsInterface::OnButtonReset() {
    if (ratioSliders.empty()) return;
    for (size_t i = 0; i < ratioSliders.size(); ++i) {
        CustomSlider* s = ratioSliders[i].Get();
        if (!s) continue;
        if (s->slider_id == "final") {
            if (gearboxData) s->SetValue(itemFinalRatio);
        } else if (i < itemRatios.size()) {
            s->SetValue(itemRatios[i].ratio);
        }
        // Called for each slider, so the record holds the catalogue value whether or not SetValue
        // raised the event.
        OnSliderChanged(s);
    }
    // Raised once after the whole row is back, so listeners find every ratio already reset.
    OnSliderTouchUp.Invoke();
}

void GearsInterface::Show() {
    if (auto* go = ui.Get()) go->SetActivation(true);
}

void GearsInterface::Hide() {
    if (auto* go = ui.Get()) go->SetActivation(false);
}

}  // namespace offroad
