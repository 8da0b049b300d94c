#pragma once
// What a pending modification costs and how its price reads: on its row, written plainly, and on
// the buy button, with thousands grouping.
#include <string>

#include "frame/catalogue/Item.h"

namespace offroad::ModPrices {

struct Totals {
    int cash = 0;
    int gold = 0;
    bool operator==(const Totals&) const = default;
};

// An item priced in cash costs cash only; its gold price counts only when it has no cash price.
void AddItem(Totals& totals, const Item& item);
// The row's price text, "" when the item costs nothing.
std::string RowPriceText(const Item& item);
// The buy button's text: cash, gold, or both on two lines.
std::string ButtonPriceText(const Totals& totals);

}  // namespace offroad::ModPrices
