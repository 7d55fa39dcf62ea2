#include "clock/clock.h"

#include <gtest/gtest.h>
#include <vector>

TEST(ManualClock, FiresTimersInDueOrderAndOnlyWhenDue) {
    qclock::ManualClock c(1000);
    std::vector<int> fired;
    c.schedule(300, nullptr, [&] { fired.push_back(3); });
    c.schedule(100, nullptr, [&] {
        fired.push_back(1);
        // A timer scheduled from a timer counts from that timer's own time.
        c.schedule(50, nullptr, [&] { fired.push_back(2); });
    });
    c.advance(99);
    EXPECT_TRUE(fired.empty());
    c.advance(100);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    EXPECT_EQ(c.nowMs(), 1199);
    c.advance(101);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.pendingTimers(), 0u);
}

TEST(ManualClock, DropsTimersWhoseContextIsGone) {
    qclock::ManualClock c;
    bool fired = false;
    auto* ctx = new QObject;
    c.schedule(10, ctx, [&] { fired = true; });
    delete ctx;
    c.advance(10);
    EXPECT_FALSE(fired);
}

namespace {
// A plain function, not a capturing lambda: a lambda's captures die with the temporary.
QCoro::Task<> sleepThenMark(bool& done) {
    co_await qclock::sleepFor(600);
    done = true;
}
}  // namespace

TEST(ManualClock, DrivesSleepFor) {
    qclock::ManualClock c;
    qclock::ScopedClock scope(&c);
    bool done = false;
    auto task = sleepThenMark(done);
    c.advance(599);
    EXPECT_FALSE(done);
    c.advance(1);
    EXPECT_TRUE(done);
}
