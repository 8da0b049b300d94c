/*
 * Adds up pending modifications into cash and gold totals and turns prices into rich text for a
 * row or the buy button. A promotion is resolved separately in the total and in the row text, so
 * both must choose the price by the same rule.
 */
#include "garage/workshop/ModPrices.h"

#include "platform/ui/NumberFormat.h"

namespace offroad::ModPrices {

namespace {
const char* const cashPrefix = "<color=#EAEAEA><sprite index=0 color=#EAEAEA> ";
const char* const goldPrefix = "<color=#FFFF58><sprite index=1 color=#FFFF58> ";

std::string Struck(int promo, int regular) {
    return std::to_string(promo) + " <s color=#000000><alpha=#33>" + std::to_string(regular) + "</s>";
}
}  // namespace

void AddItem(Totals& totals, const Item& item) {
    totals.cash += item.inPromotion ? item.promo_price_cash : item.price_cash;
    // The test looks at the regular cash price even in a promotion: an item at 500 cash with a
    // promotional cash price of 0 adds neither cash nor gold.
    if (item.price_cash == 0) totals.gold += item.inPromotion ? item.promo_price_gold : item.price_gold;
}

std::string RowPriceText(const Item& item) {
    if (item.price_cash != 0)
        return cashPrefix + (item.inPromotion ? Struck(item.promo_price_cash, item.price_cash) : std::to_string(item.price_cash));
    if (item.price_gold > 0)
        return goldPrefix + (item.inPromotion ? Struck(item.promo_price_gold, item.price_gold) : std::to_string(item.price_gold));
    return "";
}

std::string ButtonPriceText(const Totals& totals) {
    const std::string cash = cashPrefix + eng::ui::FormatNumber(totals.cash, "n0");
    const std::string gold = goldPrefix + eng::ui::FormatNumber(totals.gold, "n0");
    if (totals.cash != 0 && totals.gold != 0) return cash + "\n" + gold;
    // With both totals at zero the gold text is returned, so the button reads 0 rather than going
    // blank.
    return totals.cash != 0 ? cash : gold;
}

}  // namespace offroad::ModPrices
