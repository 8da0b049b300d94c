/*
 * Drives a delay line with made-up clock readings passed in as arguments, so no test sleeps or
 * depends on a real clock. Frames are filled with one repeated tag byte, which tells which push a
 * taken frame came from.
 */
#include "tools/delayswitch/DelayLine.h"

#include <gtest/gtest.h>

namespace {

using offroad::delayswitch::DelayLine;

std::vector<uint8_t> Bytes(uint8_t tag, size_t n = 4) { return std::vector<uint8_t>(n, tag); }

TEST(DelayLineTest, HoldsEachFrameForTheDelayAndPassesThemOnInOrder) {
    DelayLine line(0.1, 1 << 20);
    line.Push(10.00, 1, Bytes(1));
    line.Push(10.03, 0, Bytes(2));
    line.Push(10.05, 1, Bytes(3));
    EXPECT_TRUE(line.TakeDue(10.0999).empty());
    EXPECT_NEAR(line.UntilNext(10.06), 0.04, 1e-9);
    // The second frame falls due at 10.03 + 0.1, the very time asked for, so due includes the
    // exact moment; the third waits until 10.15.
    auto due = line.TakeDue(10.13);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].bytes, Bytes(1));
    EXPECT_EQ(due[0].out, 1);
    EXPECT_EQ(due[1].bytes, Bytes(2));
    EXPECT_EQ(due[1].out, 0);
    EXPECT_EQ(line.HeldFrames(), 1u);
    EXPECT_EQ(line.HeldBytes(), 4u);
    due = line.TakeDue(10.20);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].bytes, Bytes(3));
    // Negative means nothing is held, while zero means a held frame is due already.
    EXPECT_LT(line.UntilNext(10.2), 0.0);
    EXPECT_EQ(line.HeldBytes(), 0u);
}

TEST(DelayLineTest, AFrameDueAlreadyWaitsNoLonger) {
    DelayLine line(0.1, 1 << 20);
    line.Push(1.0, 0, Bytes(1));
    EXPECT_EQ(line.UntilNext(1.5), 0.0);
    EXPECT_EQ(line.TakeDue(1.5).size(), 1u);
}

TEST(DelayLineTest, AClockThatStepsBackKeepsTheOrder) {
    DelayLine line(0.1, 1 << 20);
    line.Push(5.0, 0, Bytes(1));
    line.Push(4.0, 0, Bytes(2));  // read from a clock that went back
    // By its own reading the second frame would be due at 4.1, but it waits behind the first, due
    // at 5.1.
    EXPECT_TRUE(line.TakeDue(4.2).empty());
    const auto due = line.TakeDue(5.1);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].bytes, Bytes(1));
    EXPECT_EQ(due[1].bytes, Bytes(2));
}

TEST(DelayLineTest, PastItsBoundAFrameIsDroppedAndTheOthersPass) {
    DelayLine line(0.1, 10);
    EXPECT_TRUE(line.Push(0, 0, Bytes(1, 6)));
    // 6 + 6 bytes would pass the bound of 10, whereas 6 + 4 fills it exactly and is accepted.
    EXPECT_FALSE(line.Push(0, 0, Bytes(2, 6)));
    EXPECT_TRUE(line.Push(0, 0, Bytes(3, 4)));
    EXPECT_EQ(line.Dropped(), 1u);
    const auto due = line.TakeDue(1);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[1].bytes, Bytes(3, 4));
    // Room again once the held frames have gone.
    EXPECT_TRUE(line.Push(1, 0, Bytes(4, 10)));
}

}  // namespace
