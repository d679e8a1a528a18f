/*
 * Checks the display text of each DatError variant and confirms that the fmt formatter and
 * to_error produce the same text. It also checks which variants report a source and what the debug
 * form of a payload looks like.
 */
#include "vornacle_dat/error.hpp"

#include <cerrno>

#include <gtest/gtest.h>

namespace vornacle_dat {
namespace {

// Each entry relies on DatError's implicit conversions, so IoError, BinReadError and bare variant
// structs can be placed straight into the table.
TEST(DatError, DisplayTexts) {
    const IoError enoent = IoError::from_errno(ENOENT);
    const struct {
        DatError error;
        std::string text;
    } cases[] = {
        {IoError::unexpected_eof(), "IO error: failed to fill whole buffer"},
        {vornacle_common::BinReadError{"failed to fill whole buffer", 0, {}},
         "Binary read error: failed to fill whole buffer at 0x0"},
        {DatError::NotFound{0x2A}, "File ID 0000002A not found in provider"},
        {DatError::NotFound{0x0E000004}, "File ID 0E000004 not found in provider"},
        {DatError::DuplicateId{0xABCDEF01}, "Duplicate File ID ABCDEF01 detected"},
        {DatError::DuplicateNamespacedId{"eor/portal", 0x0E000007},
         "Duplicate namespaced file eor/portal:0E000007 detected"},
        {DatError::InvalidMagic{"VNA"}, "Invalid magic for format: VNA"},
        {DatError::UnsupportedVersion{1}, "Unsupported version: 1"},
        {DatError::InvalidNamespace{"namespace label cannot be empty"},
         "Invalid namespace: namespace label cannot be empty"},
        {DatError::Corruption{"VNA index size overflow"}, "Corruption detected: VNA index size overflow"},
        {DatError::DecompressionFailed{0x0E00000E}, "Failed to recover compressed file 0E00000E"},
        {DatError::PathError{"/no/such.vna", enoent},
         "Failed to open file at /no/such.vna: " + enoent.message},
        {DatError::Other{"x"}, "Other error: x"},
    };
    // Three routes must agree for every case: to_string, the fmt formatter specialisation, and the
    // to_error conversion.
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.to_string(), c.text);
        EXPECT_EQ(fmt::format("{}", c.error), c.text);
        EXPECT_EQ(c.error.to_error().to_string(), c.text);
    }
    // Fixes the ENOENT text so that the literal expected by the source and debug tests later in
    // this file holds.
    EXPECT_EQ(enoent.message, "No such file or directory");
}

// Only the three variants that wrap an inner error return a source; the remaining ones are sampled
// in the loop.
TEST(DatError, OnlyIoBinReadAndPathErrorHaveASource) {
    const DatError io = IoError::from_errno(EACCES);
    const DatError bin = vornacle_common::BinReadError{"failed to fill whole buffer", 2, {}};
    const DatError path = DatError::PathError{"a.vna", IoError::from_errno(ENOENT)};
    // The EACCES text is compared with a fresh from_errno value rather than a literal.
    EXPECT_EQ(io.source(), IoError::from_errno(EACCES).message);
    // A BinReadError's text adds its position in hex, so position 2 reads "at 0x2".
    EXPECT_EQ(bin.source(), "failed to fill whole buffer at 0x2");
    EXPECT_EQ(path.source(), "No such file or directory");
    for (const DatError& e : {DatError(DatError::NotFound{1}), DatError(DatError::Corruption{"c"}),
                              DatError(DatError::DecompressionFailed{1}), DatError(DatError::Other{"o"}),
                              DatError(DatError::InvalidNamespace{"n"}), DatError(DatError::DuplicateId{1})}) {
        // On failure the debug form names the variant that wrongly reported a source.
        EXPECT_EQ(e.source(), std::nullopt) << e.debug_string();
    }
}

// The debug form quotes strings and prints ids with 0x plus 8 digits, unlike the display text.
TEST(DatError, DebugFormNamesVariantAndFields) {
    EXPECT_EQ(DatError(DatError::DuplicateNamespacedId{"eor/portal", 0x0E000007}).debug_string(),
              R"(DuplicateNamespacedId { namespace: "eor/portal", file_id: 0x0E000007 })");
    EXPECT_EQ(DatError(DatError::PathError{"a.vna", IoError::from_errno(ENOENT)}).debug_string(),
              R"(PathError { path: "a.vna", source: "No such file or directory" })");
    EXPECT_EQ(DatError(DatError::NotFound{0x2A}).debug_string(), "NotFound(0x0000002A)");
}

}  // namespace
}  // namespace vornacle_dat
