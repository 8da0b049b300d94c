/*
 * Common data of catalogue entries: identity, prices in two currencies with promotional
 * counterparts, and a picture, declared as fields.
 */
#pragma once
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"

namespace offroad {

// The base of every catalogue entry.
class Item {
public:
    std::string name_id = "item-name-id";
    std::string display_name = "Item Name";
    int price_cash = 0;
    int price_gold = 0;
    bool inPromotion = false;
    int promo_price_cash = 0;
    int promo_price_gold = 0;
    eng::PictureRef picture;

    // Lets a derived entry be deleted correctly through an Item pointer.
    virtual ~Item() = default;

    ENG_FIELDS(Item, name_id, display_name, price_cash, price_gold, inPromotion, promo_price_cash, promo_price_gold,
               picture)
};

}  // namespace offroad
