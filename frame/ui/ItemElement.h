#pragma once
// One row of an ElementListManager: a catalogue entry's name and picture, a lock panel while not
// owned, and a selection corner and scale while selected.
#include <any>
#include <memory>
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace offroad {

class ElementListManager;

// What a row shows of a catalogue entry; the catalogue's entries provide it.
class ElementItem {
public:
    virtual ~ElementItem() = default;
    virtual std::string ElementNameId() const = 0;
    virtual std::string ElementDisplayName() const = 0;
    virtual std::string ElementPicture() const = 0;
    virtual int ElementCashPrice() const = 0;
};

class ItemElement : public eng::Component {
    ENG_COMPONENT(ItemElement)

    std::shared_ptr<ElementItem> item;
    std::any data;
    std::any data1;
    std::any data2;
    eng::Handle<eng::ui::Image> elementImage;
    eng::Handle<eng::ui::Text> elementName;
    eng::Handle<eng::GameObject> selectCorner;
    eng::Handle<eng::GameObject> lockPanel;
    eng::Vector3 scaleUnselected{1.0f, 1.0f, 1.0f};
    eng::Vector3 scaleSelected{1.0f, 1.0f, 1.0f};
    bool isLocked = false;
    bool isSelected = false;
    bool isOwned = false;
    eng::Handle<eng::ui::Button> itemButton;
    eng::Handle<ElementListManager> listManager;
    ENG_FIELDS(ItemElement, elementImage, elementName, selectCorner, lockPanel, scaleUnselected, scaleSelected,
               itemButton)

    void Awake() override;
    void OnEnable() override { Refresh(); }

    void Initialize(std::shared_ptr<ElementItem> item, bool is_owned, bool is_selected, std::any data,
                    std::any data_1, std::any data_2, ElementListManager* manager);
    void Refresh();
    void Select();
    void Unselect();
    // The row's button: ignored while locked; otherwise selects the row and tells the list.
    void OnClick();
};

}  // namespace offroad

// The list type completes the row type's handle to it.
#include "frame/ui/ElementListManager.h"
