// The workshop's paint and decal panels: body colours and finishes and rim finishes from the
// paint catalogue, and the decal editor, all on the working copy; closing a panel lists or drops
// its row by comparing the working record with the saved one.
#include <map>

#include "frame/catalogue/PaintsList.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/decals/DecalsInterface.h"
#include "garage/menu/UIMenu.h"
#include "garage/workshop/WorkshopManager.h"
#include "platform/core/GameObject.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {

namespace {

// OnPaintChoice finds a colour again by its position in the table, so the order of the rows
// decides which id each colour carries while the lists are up.
struct PaletteColor {
    const char* name;
    eng::Color color;
};

// The body colours the workshop offers; finishes come from the catalogue.
const PaletteColor bodyPalette[] = {
    {"White", {0.95f, 0.95f, 0.95f, 1.0f}}, {"Black", {0.05f, 0.05f, 0.06f, 1.0f}},
    {"Red", {0.80f, 0.10f, 0.08f, 1.0f}},   {"Orange", {0.95f, 0.45f, 0.05f, 1.0f}},
    {"Yellow", {0.95f, 0.80f, 0.10f, 1.0f}}, {"Green", {0.15f, 0.55f, 0.20f, 1.0f}},
    {"Blue", {0.10f, 0.30f, 0.80f, 1.0f}},  {"Grey", {0.45f, 0.47f, 0.50f, 1.0f}},
};

// Wraps a plain choice in an Item with just the id and label set, so colours and finishes can go
// through AddItemElement like real items. The other fields keep their defaults.
std::shared_ptr<Item> ChoiceItem(const std::string& name_id, const std::string& display_name) {
    auto item = std::make_shared<Item>();
    item->name_id = name_id;
    item->display_name = display_name;
    return item;
}

// The engine's colour equality: different once the squared distance reaches 1e-10.
bool ColorsDiffer(const eng::Color& a, const eng::Color& b) {
    // Alpha counts like the other channels. Red 0.80 against 0.81 gives about 1e-4 and differs,
    // while a gap of 0.000001 gives 1e-12 and passes as the same colour.
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da >= 1e-10f;
}

}  // namespace

// Fills the body colour, finish and rim finish lists, with the entry that matches the working
// record selected at the start. workingVehicleData must be set before the call. Without a
// catalogue only the body colours are listed.
void WorkshopManager::BuildPaintLists() {
    std::map<std::string, eng::Transform*> containers;
    auto add = [this, &containers](const std::string& key, const std::string& name_id, const std::string& display, bool selected) {
        // The list for a key is made when its first entry arrives, so a catalogue section with no
        // usable paints makes no list.
        auto [at, made] = containers.try_emplace(key, nullptr);
        if (made) at->second = MakeList(key);
        auto e = AddItemElement(at->second, key, ChoiceItem(name_id, display), true, selected, -1);
        if (auto* b = e->button.Get()) {
            // The handle is resolved again at each click, so a click that comes after the manager
            // is gone does nothing.
            eng::Handle<WorkshopManager> self(this);
            b->onClick.Subscribe([self, key, name_id] {
                if (WorkshopManager* w = self.Get()) w->OnPaintChoice(key, name_id);
            });
        }
    };
    const PaintData& paint = workingVehicleData->paintData;
    bool inPalette = false;
    for (const PaletteColor& c : bodyPalette) inPalette |= !ColorsDiffer(paint.color, c.color);
    // A colour from outside the palette stays to be picked again, or it could never be gone back to.
    if (!inPalette) add("paint_body", "saved", "Saved", true);
    // The id is the table index as text, "2" for Red, which OnPaintChoice turns back into a
    // number.
    for (size_t i = 0; i < std::size(bodyPalette); ++i)
        add("paint_body", std::to_string(i), bodyPalette[i].name, !ColorsDiffer(paint.color, bodyPalette[i].color));
    if (const PaintsList* paints = PaintsList::instance.Get()) {
        for (const auto& p : paints->bodyPaints)
            if (p) add("paint_finish", p->id, p->display_name, p->id == paint.paint);
        // The first axle's finish decides which rim entry starts out selected. With no record for
        // that axle, none does.
        auto front = WorkingAxle(0);
        for (const auto& p : paints->rimsPaints)
            if (p) add("paint_rims", p->id, p->display_name, front && p->id == front->rimsPaint);
    }
}

// Marks the chosen entry in its list, writes the choice into the working record and then shows it
// on the vehicle. Rows are not touched here, since ClosePaint works them out from the finished
// record. Choices are ignored during a test drive.
void WorkshopManager::OnPaintChoice(const std::string& list_key, const std::string& name_id) {
    VehicleMain* v = workshopVehicle.Get();
    if (!v || !workingVehicleData || testDriving) return;
    if (auto list = lists_table.find(list_key); list != lists_table.end())
        for (const auto& e : list->second)
            if (e->item && e->item->name_id == name_id) e->Select();
            else e->Unselect();
    PaintData& paint = workingVehicleData->paintData;
    if (list_key == "paint_body") {
        // This id has to be caught before the number is parsed, because std::stoul throws on text
        // that does not start with a number. An index past the end of the palette leaves the
        // colour as it was.
        if (name_id == "saved") {
            if (savedVehicleData) paint.color = savedVehicleData->paintData.color;
        } else if (const size_t i = static_cast<size_t>(std::stoul(name_id)); i < std::size(bodyPalette)) {
            paint.color = bodyPalette[i].color;
        }
        // The call is given no colour, so the record has to be changed before it.
        v->SetPaintByData();
    } else if (list_key == "paint_finish") {
        paint.paint = name_id;
        v->SetPaintByData();
    } else if (list_key == "paint_rims") {
        const PaintsList* paints = PaintsList::instance.Get();
        auto finish = paints ? paints->GetRimsPaint(name_id) : nullptr;
        // The choice goes to all axles alike. The loop runs over the drivetrain's axles, so a
        // vehicle without a drivetrain records no rim finish.
        if (DrivetrainVehicle* dv = v->drivetrainVehicle.Get())
            for (size_t i = 0; i < dv->axles.size(); ++i) {
                // The id is recorded even when the catalogue does not know it; the rims themselves
                // change just when the finish is found.
                if (auto w = WorkingAxle(static_cast<int>(i))) w->rimsPaint = name_id;
                if (finish) dv->axles[i].SetRimsPaint(*finish);
            }
    }
}

// Judges by the end result and not by the clicks: going from White to Red and back to White leaves
// no body paint row. Body and rims are judged apart, so one can be listed without the other.
void WorkshopManager::ClosePaint() {
    if (!workingVehicleData || !savedVehicleData) return;
    if (workingVehicleData->paintData.IsEquals(&savedVehicleData->paintData)) RemoveMod("body_paint");
    else AddMod("body_paint", "BODY PAINT", itemBodyPaint, -1, {}, false, "");
    bool rimsDiffer = false;
    const auto& working = workingVehicleData->axleDatas;
    const auto& saved = savedVehicleData->axleDatas;
    // Compares axle by axle up to the shorter of the two lists and stops at the first difference.
    // An axle that lacks a record on either side counts as unchanged.
    for (size_t i = 0; i < working.size() && i < saved.size() && !rimsDiffer; ++i)
        if (working[i] && saved[i])
            rimsDiffer = ColorsDiffer(working[i]->rimsColor, saved[i]->rimsColor) || working[i]->rimsPaint != saved[i]->rimsPaint;
    if (rimsDiffer) AddMod("rims_paint", "RIMS PAINT", itemRimsPaint, -1, {}, false, "");
    else RemoveMod("rims_paint");
}

// Hands the vehicle and camera to the decal editor and hides the top bar while it is up. The rest
// happens in OnDecalsClosed, which the editor calls back.
void WorkshopManager::OpenDecals() {
    DecalsInterface* editor = DecalsInterface::instance.Get();
    VehicleMain* v = workshopVehicle.Get();
    if (!editor || !v) {
        // With no editor opened OnDecalsClosed will not run, so the main panel is activated here
        // instead.
        if (auto* main = ui_main.Get()) main->SetActivation(true);
        return;
    }
    if (auto* menu = UIMenu::instance.Get()) menu->HideTopBar();
    eng::Handle<WorkshopManager> self(this);
    editor->Open(v, cameraControl.Get(), [self] {
        if (WorkshopManager* w = self.Get()) w->OnDecalsClosed();
    });
}

// Brings the screen back before looking at the records, so the player gets the panels even when a
// record is missing and no row can be decided.
void WorkshopManager::OnDecalsClosed() {
    if (auto* menu = UIMenu::instance.Get()) menu->ShowTopBar();
    // The workshop view is shown just while the visit lasts; an editor closing after it must not
    // bring the view back.
    if (auto* views = UIViewsManager::instance.Get(); views && visiting) views->ShowMenuView("workshop");
    if (auto* main = ui_main.Get()) main->SetActivation(true);
    if (!workingVehicleData || !savedVehicleData) return;
    if (workingVehicleData->decalsData.IsEquals(&savedVehicleData->decalsData)) RemoveMod("decals");
    else AddMod("decals", "DECALS", itemDecals, -1, {}, false, "");
}

// Undoes one appearance row by copying the saved values into the working record and then applying
// them to the vehicle. Other ids change nothing, and the row itself is not removed here.
void WorkshopManager::RevertAppearanceRow(const std::string& id) {
    VehicleMain* v = workshopVehicle.Get();
    if (!v || !workingVehicleData || !savedVehicleData) return;
    if (id == "body_paint") {
        workingVehicleData->paintData = PaintData::CopyOf(&savedVehicleData->paintData);
        v->SetPaintByData();
    } else if (id == "rims_paint") {
        const PaintsList* paints = PaintsList::instance.Get();
        if (DrivetrainVehicle* dv = v->drivetrainVehicle.Get())
            for (size_t i = 0; i < dv->axles.size(); ++i) {
                auto w = WorkingAxle(static_cast<int>(i));
                auto s = SavedAxle(static_cast<int>(i));
                // An axle without both records is skipped whole, so its rims stay as they are.
                if (!w || !s) continue;
                w->rimsColor = s->rimsColor;
                w->rimsPaint = s->rimsPaint;
                // A saved finish the catalogue lacks still goes back into the record, but the rims
                // keep their present finish. The saved colour is applied either way.
                if (auto finish = paints ? paints->GetRimsPaint(s->rimsPaint) : nullptr) dv->axles[i].SetRimsPaint(*finish);
                dv->axles[i].SetRimsColor(s->rimsColor);
            }
    } else if (id == "decals") {
        workingVehicleData->decalsData = DecalsData::CopyOf(&savedVehicleData->decalsData);
        // Clears the decal textures before stamping the saved layers again.
        v->ApplyDecals();
    }
}

}  // namespace offroad
