/*
 * Checks that VORNACLE_DESCRIBE prints a record with nested, optional, sequence, map, enum,
 * flag-set and variant fields as one exact string, and that a record without fields prints as its
 * bare name.
 */
#include "vornacle_common/describe.hpp"

#include <gtest/gtest.h>

namespace vornacle_common {
namespace {

enum class Mode : std::uint32_t { Peace = 1, War = 2 };
// Found by argument-dependent lookup, so mode prints as War rather than 2.
std::string to_string(Mode m) { return m == Mode::Peace ? "Peace" : "War"; }

#define DEMO_MASK(X) X(NONE, 0) X(A, 1u)
VORNACLE_FLAG_SET(DemoMask, std::uint32_t, DEMO_MASK);

struct Inner {
    // A uint8_t prints as a number, 3, not as a character.
    std::uint8_t level;
    float scale;
};
VORNACLE_DESCRIBE(Inner, level, scale)

struct Outer {
    Guid object;
    std::string name;
    std::optional<Inner> inner;
    std::vector<std::uint32_t> ids;
    std::map<std::uint32_t, bool> flags;
    Mode mode;
    DemoMask mask;
    std::variant<std::monostate, Inner> either;
};
VORNACLE_DESCRIBE(Outer, object, name, inner, ids, flags, mode, mask, either)

struct Empty {};
// end() adds " }" only after a field has been written, so Empty prints bare.
VORNACLE_DESCRIBE_EMPTY(Empty)

TEST(CommonDescribe, PrintsFieldsByNameInOrder) {
    const Outer o{Guid{0xFF}, "a\"b", Inner{3, 1.5f}, {1, 2}, {{7, true}}, Mode::War, DemoMask::A, Inner{1, 2}};
    EXPECT_EQ(fmt::format("{}", o),
              "Outer { object: 0x000000FF, name: \"a\\\"b\", inner: Some(Inner { level: 3, scale: 1.5 }), "
              "ids: [1, 2], flags: {7: true}, mode: War, mask: DemoMask(A), either: Inner { level: 1, scale: 2 } }");
    EXPECT_EQ(debug_string(Empty{}), "Empty");
}

}  // namespace
}  // namespace vornacle_common
