#include "engine/core/InplaceFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

// Counts how many copies of a capture are alive, so that a lost or doubled destruction shows.
struct Tracked {
    static inline int alive = 0;
    int value;
    explicit Tracked(int v) : value(v) { ++alive; }
    Tracked(Tracked&& other) noexcept : value(other.value) { ++alive; }
    Tracked(const Tracked&) = delete;
    ~Tracked() { --alive; }
};

int Twice(int x) {
    return 2 * x;
}

}  // namespace

TEST(InplaceFunction, CapturesLiveExactlyAsLongAsTheFunctionThatHoldsThem) {
    Tracked::alive = 0;
    {
        engine::InplaceFunction<int(int)> f = [t = Tracked(5)](int x) { return t.value + x; };
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_EQ(f(2), 7);

        engine::InplaceFunction<int(int)> moved = std::move(f);
        EXPECT_FALSE(f);
        EXPECT_EQ(Tracked::alive, 1) << "a move leaves one capture, not two";
        EXPECT_EQ(moved(1), 6);

        // Assigning over a held callable destroys the old capture first.
        moved = [t = Tracked(10)](int x) { return t.value * x; };
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_EQ(moved(3), 30);

        moved = nullptr;
        EXPECT_FALSE(moved);
        EXPECT_EQ(Tracked::alive, 0);

        // A move into itself keeps what it holds.
        moved = [t = Tracked(1)](int x) { return t.value + x; };
        auto& self = moved;
        moved = std::move(self);
        EXPECT_EQ(moved(1), 2);
    }
    EXPECT_EQ(Tracked::alive, 0) << "the last capture goes with its function";
}

TEST(InplaceFunction, FunctionPointersAndLargeCapturesThatFit) {
    using Fn = engine::InplaceFunction<int(int)>;
    int (*none)(int) = nullptr;
    EXPECT_FALSE(Fn(none)) << "a null function pointer stays empty, as with std::function";
    EXPECT_EQ(Fn(&Twice)(21), 42);

    std::array<int, 10> table{};  // 40 bytes: near the capacity, still inside the object
    table[9] = 4;
    Fn big = [table](int i) { return table[static_cast<size_t>(i)]; };
    EXPECT_EQ(big(9), 4);
}
