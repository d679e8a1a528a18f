#include "vornacle_common/boxed.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "vornacle_common/boxed_optional.hpp"
#include "vornacle_common/shared.hpp"

namespace vornacle_common {
namespace {

using namespace std::string_literals;

TEST(CommonBoxed, ACopyIsARecordOfItsOwn) {
    Boxed<std::string> original("walk"s);
    Boxed<std::string> copy = original;
    copy->append("ing");
    EXPECT_EQ(*original, "walk");
    EXPECT_EQ(*copy, "walking");
    copy = original;
    EXPECT_EQ(copy, original);
    copy = Boxed<std::string>{};
    EXPECT_EQ(*copy, "");

    // A decoder's record: the one held, or a new one, kept by the box.
    Boxed<std::string> box;
    box.for_overwrite() = "run";
    EXPECT_EQ(&box.for_overwrite(), &*box);
    EXPECT_EQ(*box, "run");
}

// One rule for every box: holding nothing, default-built or moved from (by construction or
// by assignment), it reads as its default value, and takes a value as any box does.
template <class Box>
void expect_moved_from_reads_as_default(Box full, const auto& default_value) {
    Box taken(std::move(full));
    EXPECT_TRUE(full == Box{});  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(default_value(full));
    Box assigned;
    assigned = std::move(taken);
    EXPECT_TRUE(default_value(taken));  // NOLINT(bugprone-use-after-move)
    EXPECT_FALSE(default_value(assigned));
    taken = assigned;
    EXPECT_TRUE(taken == assigned);
}

TEST(CommonBoxes, AMovedFromBoxReadsAsItsDefault) {
    expect_moved_from_reads_as_default(Boxed<std::string>("walk"s),
                                       [](const Boxed<std::string>& b) { return *b == "" && b->empty(); });
    expect_moved_from_reads_as_default(BoxedOptional<std::string>("walk"s),
                                       [](const BoxedOptional<std::string>& b) { return !b && b == std::nullopt; });
    expect_moved_from_reads_as_default(Shared<std::string>("walk"s),
                                       [](const Shared<std::string>& b) { return *b == "" && b->empty(); });
}

}  // namespace
}  // namespace vornacle_common
