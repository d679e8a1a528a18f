#include "vornacle_common/boxed_optional.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace vornacle_common {
namespace {

using Box = BoxedOptional<std::string>;
using namespace std::string_literals;

std::string debug(const Box& box) {
    std::string out;
    DebugWriter d(out);
    d.value(box);
    return out;
}

// Every way of reading a box says what the std::optional it stands for says.
void expect_reads_as(const Box& box, const std::optional<std::string>& expected) {
    EXPECT_EQ(box.has_value(), expected.has_value());
    EXPECT_EQ(static_cast<bool>(box), expected.has_value());
    EXPECT_EQ(box == std::nullopt, !expected.has_value());
    EXPECT_TRUE(box == expected);
    EXPECT_EQ(std::optional<std::string>(box), expected);
    EXPECT_EQ(box.value_or("fallback"), expected.value_or("fallback"));
    if (expected) {
        EXPECT_EQ(*box, *expected);
        EXPECT_EQ(box->size(), expected->size());
        EXPECT_TRUE(box == *expected);
        EXPECT_EQ(debug(box), "Some(\"" + *expected + "\")");
    } else {
        EXPECT_THROW((void)box.value(), std::bad_optional_access);
        EXPECT_FALSE(box == std::string("fallback"));
        EXPECT_EQ(debug(box), "None");
    }
}

TEST(CommonBoxedOptional, ReadsAsTheOptionalItHolds) {
    expect_reads_as(Box{}, std::nullopt);
    expect_reads_as(Box{std::nullopt}, std::nullopt);
    expect_reads_as(Box{std::optional<std::string>{}}, std::nullopt);
    expect_reads_as(Box{"walk"s}, "walk");
    expect_reads_as(Box{std::optional<std::string>{"run"}}, "run");

    Box box;
    box = std::optional<std::string>{"run"};
    expect_reads_as(box, "run");
    box->append("ning");
    expect_reads_as(box, "running");
    box = std::nullopt;
    expect_reads_as(box, std::nullopt);
    EXPECT_EQ(Box{"a"s}, Box{"a"s});
    EXPECT_FALSE(Box{"a"s} == Box{"b"s});
    EXPECT_FALSE(Box{"a"s} == Box{});
    EXPECT_EQ(Box{}, Box{"a"s} = std::nullopt);  // emptied room equals no room
}

// A value that comes and goes is written over the room the first one took.
TEST(CommonBoxedOptional, KeepsItsRoomOnceItHeldAValue) {
    Box box;
    box = std::string(40, 'a');  // longer than a short string, so its text has its own block
    const std::string* room = &*box;

    box = std::optional<std::string>{"b"};
    EXPECT_EQ(&*box, room);
    box.reset();
    expect_reads_as(box, std::nullopt);
    box = std::optional<std::string>{};
    expect_reads_as(box, std::nullopt);
    box = "c"s;
    EXPECT_EQ(&*box, room);
    box = Box{};  // a fresh box moved over it leaves the room
    expect_reads_as(box, std::nullopt);
    box = "d"s;
    EXPECT_EQ(&*box, room);
    box = Box{"e"s};  // a moved box brings its own room
    expect_reads_as(box, "e");
    room = &*box;
    const Box other{"f"s};
    box = other;
    EXPECT_EQ(&*box, room);
    box = box;  // NOLINT: a box assigned itself keeps its value
    expect_reads_as(box, "f");
}

TEST(CommonBoxedOptional, CopiesAreIndependentAndMovesTakeTheValue) {
    Box original{"walk"s};
    Box copy(original);
    copy->assign("run");
    expect_reads_as(original, "walk");
    expect_reads_as(copy, "run");

    Box emptied{"x"s};
    emptied.reset();
    expect_reads_as(Box(emptied), std::nullopt);
    copy = emptied;
    expect_reads_as(copy, std::nullopt);

    const std::string* room = &*original;
    Box moved(std::move(original));
    EXPECT_EQ(&*moved, room);
    expect_reads_as(moved, "walk");
    expect_reads_as(original, std::nullopt);  // NOLINT(bugprone-use-after-move): a moved box is empty
    original = "again"s;
    expect_reads_as(original, "again");
}

}  // namespace
}  // namespace vornacle_common
