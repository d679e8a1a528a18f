/*
 * Exercises `ResourceNamespace`'s two validating factories and its ordering with GoogleTest. Two
 * helpers turn a result into its exact `InvalidNamespace` reason and build a zero-padded stored
 * array from text. With them, each test compares whole messages and byte arrays rather than just
 * success or failure.
 */
#include "vornacle_dat/archive/namespace.hpp"

#include <string>

#include <gtest/gtest.h>

namespace vornacle_dat {
namespace {

// Gives "<ok>" on success, the reason on `InvalidNamespace`, and the debug string for any other
// error kind, so a wrong kind shows up as a visible mismatch.
std::string invalid_reason(const DatResult<ResourceNamespace>& r) {
    if (r) return "<ok>";
    const auto* e = r.error().get_if<DatError::InvalidNamespace>();
    return e ? e->reason : r.error().debug_string();
}

// The text must be at most 32 bytes; the bytes after it stay zero, as in the stored form.
ResourceNamespace::Bytes raw(std::string_view text) {
    ResourceNamespace::Bytes b{};
    for (std::size_t i = 0; i < text.size(); ++i) b[i] = static_cast<std::uint8_t>(text[i]);
    return b;
}

TEST(DatNamespace, CreateChecksInOrder) {
    const std::string max(32, 'a');
    const std::string over(33, 'a');
    EXPECT_EQ(invalid_reason(ResourceNamespace::create("")), "namespace label cannot be empty");
    EXPECT_EQ(invalid_reason(ResourceNamespace::create(over)), "namespace label '" + over + "' exceeds 32 bytes");
    // Both sides carry explicit lengths (3 and 41) so the embedded zero byte survives into the
    // view and into the expected message.
    EXPECT_EQ(invalid_reason(ResourceNamespace::create(std::string_view("a\0b", 3))),
              std::string("namespace label 'a\0b' contains a NUL byte", 41));
    // Longer than 32 and holding a zero: the length check comes first.
    EXPECT_EQ(invalid_reason(ResourceNamespace::create(std::string(40, '\0'))).find("exceeds 32 bytes") !=
                  std::string::npos,
              true);

    // Exactly 32 bytes is the largest label accepted, and its stored form has no zero byte at all.
    auto full = ResourceNamespace::create(max);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->as_str(), max);
    auto ns = ResourceNamespace::create("eor/portal");
    ASSERT_TRUE(ns);
    EXPECT_EQ(ns->as_str(), "eor/portal");
    EXPECT_EQ(ns->bytes(), raw("eor/portal"));
}

TEST(DatNamespace, FromBytesValidatesStoredForm) {
    // "ab" puts a zero at index 2, so a nonzero byte at index 3 is data after the padding began.
    auto trailing = raw("ab");
    trailing[3] = 'c';
    EXPECT_EQ(invalid_reason(ResourceNamespace::from_bytes(trailing)),
              "namespace bytes must be zero-padded without embedded trailing data");
    EXPECT_EQ(invalid_reason(ResourceNamespace::from_bytes(ResourceNamespace::Bytes{})),
              "namespace label cannot be empty");
    // Only the prefix is compared, since the UTF-8 check supplies the text after the colon.
    EXPECT_EQ(invalid_reason(ResourceNamespace::from_bytes(raw("ok\xFF"))).rfind("namespace bytes are not valid UTF-8: ", 0),
              0u);

    // No zero byte anywhere, so `as_str` takes all 32 bytes.
    ResourceNamespace::Bytes full;
    full.fill('z');
    auto ns = ResourceNamespace::from_bytes(full);
    ASSERT_TRUE(ns);
    EXPECT_EQ(ns->as_str(), std::string(32, 'z'));
    EXPECT_EQ(ResourceNamespace::from_bytes(raw("vornacle/core"))->as_str(), "vornacle/core");
}

TEST(DatNamespace, OrderIsByteWiseWithPrefixesFirst) {
    auto ns = [](std::string_view s) { return *ResourceNamespace::create(s); };
    EXPECT_LT(ns("e"), ns("eor/portal"));
    EXPECT_LT(ns("eor/porta"), ns("eor/portal"));
    EXPECT_LT(ns("eor/portal"), ns("eor/portal/x"));
    EXPECT_LT(ns("eor/portal"), ns("vornacle/core"));
    EXPECT_LT(ns("Z"), ns("a"));  // no case folding
    EXPECT_LT(ns("a"), ns("\xC3\xA9"));  // bytes compare unsigned
    EXPECT_EQ(ns("eor/portal"), ns("eor/portal"));
}

}  // namespace
}  // namespace vornacle_dat
