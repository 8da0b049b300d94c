// The decal editor's screen, built in code from the catalogue: the catalogue on the left, the
// layer list on the right, the edited layer's controls along the bottom.
#include "garage/decals/DecalsInterface.h"
#include "garage/decals/DecalsScreenParts.h"

namespace offroad {

using decals::Fill;
using decals::Label;
using decals::MakeButton;
using decals::Picture;
using decals::Rect;
using eng::Color;
using eng::Vector2;

namespace {
const Color kPanel(0.08f, 0.1f, 0.13f, 0.86f);
const Color kButton(0.24f, 0.29f, 0.36f, 1.0f);
const Color kBack(0.55f, 0.2f, 0.15f, 1.0f);
// Partly transparent because the highlight spans its whole row or cell, whose content has to stay
// readable with it.
const Color kSelect(1.0f, 0.75f, 0.2f, 0.55f);
// Turns a catalogue texture path into the sprite name Picture takes, by cutting the leading
// "Pictures/" (9 characters) and the trailing ".png": "Pictures/Decals/star.png" gives
// "Decals/star". Each cut is made only when that part is there, so a bare name passes through
// unchanged. The match is case-sensitive.
std::string SpriteOf(const eng::TextureRef& ref) {
    std::string s = ref.path;
    if (s.rfind("Pictures/", 0) == 0) s = s.substr(9);
    if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0) s.resize(s.size() - 4);
    return s;
}
}  // namespace

// Builds the whole screen in one pass and fills the handles the other methods work through. It
// sets built but doesn't test it, so the caller has to: a second call would add another
// DecalsScreen under the same root.
void DecalsInterface::BuildScreen() {
    built = true;
    eng::Transform* root = content ? content.Get() : transform();
    auto* screen = Fill(root, "DecalsScreen");

    // Back, top left.
    MakeButton(Rect(screen->transform(), "Back", {0, 1}, {16, -16}, {120, 48}), "BACK", kBack, [this] { OnBackMenu(); });
    Label(Rect(screen->transform(), "Title", {0.5f, 1}, {0, -14}, {400, 44}), "DECALS", 34);

    // The catalogue, left.
    auto* left = Rect(screen->transform(), "Catalogue", {0, 1}, {16, -80}, {300, 520});
    Picture(left, "", kPanel);
    // The category list and the item grid share this panel and end at the same bottom edge. The
    // grid starts 50 lower to leave room for the back button, which lies over the top of the
    // category list, so the two views are meant to be shown in turn.
    auto* categories = Rect(left->transform(), "Categories", {0, 1}, {10, -10}, {280, 500});
    categoriesListHolder = categories->transform();
    auto* items = Rect(left->transform(), "Items", {0, 1}, {10, -60}, {280, 450});
    decalsListHolder = items->transform();
    auto* back = Rect(left->transform(), "CategoryBack", {0, 1}, {10, -10}, {280, 40});
    MakeButton(back, "< CATEGORIES", kButton, [this] { OnBackCategory(); });
    buttonCategoryBack = back->gameObject;

    decalsCategories.clear();
    decalsItems.clear();
    // Without a catalogue both lists stay empty, and the rest of the screen is still built.
    if (const DecalsList* catalogue = DecalsList::instance.Get()) {
        // Counts only the categories that get a row, so a null entry leaves no gap. Rows are 58
        // high at a step of 64: the third starts at -128.
        int c = 0;
        for (const auto& category : catalogue->decalsCategories) {
            if (!category) continue;
            auto element = std::make_shared<DecalCategoryElement>();
            element->decalCategory = category;
            auto* row = Rect(categories->transform(), category->category_id, {0, 1}, {0, -64.0f * c}, {280, 58});
            // The button's callback holds the element weakly, so it doesn't keep the element
            // alive. A click after the last owner has let go does nothing.
            std::weak_ptr<DecalCategoryElement> weak = element;
            element->button = MakeButton(row, "", kButton, [this, weak] {
                if (auto e = weak.lock()) OnCategoryElement(e);
            });
            element->element = row->gameObject;
            auto* select = Rect(row->transform(), "select", {0, 0}, {0, 0}, {280, 58});
            Picture(select, "", kSelect);
            element->select = select->gameObject;
            auto* image = Rect(row->transform(), "raw_image", {0, 0.5f}, {6, 0}, {50, 50});
            image->pivot = {0, 0.5f};
            Picture(image, SpriteOf(category->texture), Color::White());
            auto* name = Rect(row->transform(), "Name", {0, 0.5f}, {70, 0}, {200, 40});
            name->pivot = {0, 0.5f};
            Label(name, category->categoryName, 22, eng::ui::TextAlignment::Left);
            decalsCategories.push_back(element);

            // Restarts for each category, so the first item of every category lands in the same
            // top left cell. The grid is readable only while the cells of a single category are
            // active.
            int i = 0;
            for (const auto& item : category->decalItems) {
                if (!item) continue;
                auto itemElement = std::make_shared<DecalItemElement>();
                itemElement->decalItem = item;
                itemElement->decalCategoryElement = element;
                // Four cells to a row at a step of 70, by integer division: item 5 is column 1,
                // row 1, at (70, -70).
                auto* cell = Rect(items->transform(), item->name_id, {0, 1}, {70.0f * (i % 4), -70.0f * (i / 4)}, {64, 64});
                std::weak_ptr<DecalItemElement> weakItem = itemElement;
                itemElement->button = MakeButton(cell, "", kButton, [this, weakItem] {
                    if (auto e = weakItem.lock()) OnDecalElement(e);
                });
                itemElement->element = cell->gameObject;
                auto* mark = Rect(cell->transform(), "select", {0, 0}, {0, 0}, {64, 64});
                Picture(mark, "", kSelect);
                itemElement->select = mark->gameObject;
                Picture(Rect(cell->transform(), "raw_image", {0.5f, 0.5f}, {0, 0}, {56, 56}), SpriteOf(item->texture), Color::White());
                decalsItems.push_back(itemElement);
                ++i;
            }
            ++c;
        }
    }

    // The layers, right.
    auto* right = Rect(screen->transform(), "Layers", {1, 1}, {-16, -80}, {256, 520});
    Picture(right, "", kPanel);
    auto* count = Rect(right->transform(), "Count", {0, 1}, {10, -6}, {236, 30});
    labelLayersCount = Label(count, "0/" + std::to_string(maxLayers), 22);
    auto* list = Rect(right->transform(), "List", {0, 1}, {10, -40}, {236, 440});
    decalLayersContainer = list->transform();
    MakeButton(Rect(right->transform(), "RemoveAll", {0, 0}, {10, 8}, {236, 36}), "REMOVE ALL", kBack,
               [this] { OnButtonRemoveDecals(); });

    // The edited layer's controls, bottom.
    auto* controls = Rect(screen->transform(), "DecalControls", {0.5f, 0}, {0, 12}, {640, 150});
    Picture(controls, "", kPanel);
    uiDecalControls = controls->gameObject;
    // names and actions run in parallel, and the loop below also picks colours and the
    // toggleMirror handle by index. Reordering one means changing the others.
    const char* names[] = {"CONFIRM", "DELETE", "UP", "DOWN", "MIRROR"};
    std::function<void()> actions[] = {[this] { OnButtonConfirm(); }, [this] { OnButtonDeleteLayer(); }, [this] { OnLayerUp(); },
                                       [this] { OnLayerDown(); }, [this] {
                                           // The new state is the opposite of the edited layer's
                                           // own flag, read at the click, so the button keeps no
                                           // state that could drift from the layer. With no edited
                                           // layer the click is ignored.
                                           if (!currentDecalLayer) return;
                                           if (auto* p = currentDecalLayer->paintController.Get()) OnToggleMirror(!p->mirror);
                                       }};
    for (int i = 0; i < 5; ++i) {
        auto* b = MakeButton(Rect(controls->transform(), names[i], {0, 1}, {10.0f + 104.0f * i, -8}, {98, 40}), names[i],
                             i == 0 ? Color(0.25f, 0.6f, 0.25f, 1) : (i == 1 ? kBack : kButton), actions[i]);
        if (i == 4) toggleMirror = b;
    }
    shadingTabs.clear();
    const char* shadings[] = {"normal", "metal", "matte"};
    for (int i = 0; i < 3; ++i) {
        // A copy per tab, captured by value, since the callback runs long after the loop has
        // ended. The same string is the id handed to OnTabShading.
        const std::string id = shadings[i];
        shadingTabs.push_back(MakeButton(Rect(controls->transform(), "shading_" + id, {0, 1}, {530.0f, -8.0f - 36.0f * i}, {100, 32}),
                                        id == "normal" ? "NORMAL" : (id == "metal" ? "METAL" : "MATTE"), kButton,
                                        [this, id] { OnTabShading(id); }));
    }
    palette = DefaultPalette();
    auto* swatches = Rect(controls->transform(), "DefaultColors", {0, 0}, {10, 10}, {14 * 24, 48});
    for (size_t i = 0; i < palette.size(); ++i) {
        const Color c = palette[i];
        // Two rows of 14, measured up from the bottom: swatch 0 is at (0, 24), swatch 14 at (0,
        // 0). The row is computed in size_t, so 1 - i / 14 holds for at most 28 colours; a 29th
        // would wrap round to a huge offset.
        auto* swatch = Rect(swatches->transform(), "DefaultColor", {0, 0}, {24.0f * (i % 14), 24.0f * (1 - i / 14)}, {22, 22});
        MakeButton(swatch, "", c, [this, c] { OnDefaultColor(c); }, defaultColorSprite);
    }
    auto* pickerRect = Rect(controls->transform(), "ColorPicker", {0, 0}, {356, 10}, {164, 88});
    // Stretched to fill the whole rectangle, whatever the picture's own proportions.
    Picture(pickerRect, "UI/Decals/color_field", Color::White(), true)->preserveAspect = false;
    auto* picker = pickerRect->gameObject->AttachComponent<eng::ui::ColorPicker>();
    picker->onColorChanged.Subscribe([this](Color c) { OnColorChanged(c); });
    colorPicker = picker;
    // Hidden at first, as building the screen selects no layer to edit.
    controls->gameObject->SetActivation(false);

    // The marker on the edited decal, and the floating warnings.
    auto* marker = Rect(screen->transform(), "DecalCenter", {0, 0}, {0, 0}, {28, 28});
    // Centred, so that positioning the marker puts its middle on the point.
    marker->pivot = {0.5f, 0.5f};
    Picture(marker, "UI/Decals/center_marker", Color::White());
    decalCenter = marker;
    // A child of the marker, so it moves and hides with it. It is also switched off by itself, so
    // showing the marker doesn't bring up the warning.
    auto* warn = Rect(marker->transform(), "Warning", {0.5f, 0.5f}, {0, 0}, {28, 28});
    Label(warn, "!", 26)->color = Color(1, 0.3f, 0.2f, 1);
    decalCenterWarning = warn->gameObject;
    warn->gameObject->SetActivation(false);
    marker->gameObject->SetActivation(false);
    // Placed 8 above the controls, which end at 12 + 150 = 162. It hangs from the screen and not
    // the marker, so it is shown and hidden independently.
    auto* message = Rect(screen->transform(), "FloatingMessage", {0.5f, 0}, {0, 170}, {600, 30});
    Label(message, "This decal does not touch the body: it cannot be moved.", 20)->color = Color(1, 0.5f, 0.3f, 1);
    floatingDecalMessage = message->gameObject;
    message->gameObject->SetActivation(false);

    // Created only when there is none yet, so an existing point is kept.
    if (!paintPoint) paintPoint = eng::GameObject::Create("PaintPoint")->transform();
}

}  // namespace offroad
