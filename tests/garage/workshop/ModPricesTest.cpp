// What a pending row costs and how its price reads on the row and on the buy button.
#include <gtest/gtest.h>

#include "garage/workshop/ModPrices.h"

namespace {

using namespace offroad;

// Only the price fields are filled in and everything else keeps the item's defaults. The promotion
// arguments default to off, so a plain price needs just cash and gold.
Item Priced(int cash, int gold, bool promo = false, int promoCash = 0, int promoGold = 0) {
    Item i;
    i.price_cash = cash, i.price_gold = gold, i.inPromotion = promo, i.promo_price_cash = promoCash, i.promo_price_gold = promoGold;
    return i;
}

TEST(ModPrices, RowsAddUpInTheirOwnCurrency) {
    struct Case {
        Item item;
        ModPrices::Totals totals;
        std::string row;
    };
    // An item with both prices counts in cash alone: 100 and 50 give {100, 0}. In a promotion the
    // promotional price is the one added, so 7 goes into the total and 23 is only shown struck
    // through. A price of 0 or -5 has an empty row text, yet -5 still goes into the gold total.
    const Case cases[] = {
        {Priced(100, 50), {100, 0}, "<color=#EAEAEA><sprite index=0 color=#EAEAEA> 100"},
        {Priced(0, 23, true, 0, 7), {0, 7}, "<color=#FFFF58><sprite index=1 color=#FFFF58> 7 <s color=#000000><alpha=#33>23</s>"},
        {Priced(12345, 0), {12345, 0}, "<color=#EAEAEA><sprite index=0 color=#EAEAEA> 12345"},
        {Priced(0, 0), {0, 0}, ""},
        {Priced(0, -5), {0, -5}, ""},
    };
    for (const Case& c : cases) {
        // The totals start afresh for each case, because AddItem adds to what is already there.
        ModPrices::Totals t;
        ModPrices::AddItem(t, c.item);
        EXPECT_EQ(t, c.totals) << c.row;
        EXPECT_EQ(ModPrices::RowPriceText(c.item), c.row);
    }
}

TEST(ModPrices, TheButtonGroupsThousands) {
    EXPECT_EQ(ModPrices::ButtonPriceText({12345, 0}), "<color=#EAEAEA><sprite index=0 color=#EAEAEA> 12,345");
    EXPECT_EQ(ModPrices::ButtonPriceText({0, 1500}), "<color=#FFFF58><sprite index=1 color=#FFFF58> 1,500");
    // With both currencies due, cash comes first and gold follows on a second line.
    EXPECT_EQ(ModPrices::ButtonPriceText({2500, 60}),
              "<color=#EAEAEA><sprite index=0 color=#EAEAEA> 2,500\n<color=#FFFF58><sprite index=1 color=#FFFF58> 60");
}

}  // namespace
