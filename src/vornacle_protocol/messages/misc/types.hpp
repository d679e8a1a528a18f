// Miscellaneous game-message records: the character-screen error and the data-file
// interrogation response with the two set forms it is made of.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_protocol/codec.hpp"
#include "vornacle_protocol/record.hpp"

namespace vornacle_protocol {

// The server's answer to a failed character-screen request.
VORNACLE_WIRE_RECORD(CharacterErrorData, (std::uint32_t, error_id));

// A set of integers as runs: `iterations`, then values with no count of their own. The run
// ends once the values read count for at least `iterations`, where a value v >= 0 counts
// one and a negative v counts ~v (a run of that many further values: -1 none, -5 four).
struct MostlyConsecutiveIntSet {
    std::int32_t iterations = 0;
    std::vector<std::int32_t> values;

    // `iterations` then every value. Values that do not end the run exactly where the
    // reader stops do not read back.
    void pack(Writer& w) const;
    static std::optional<MostlyConsecutiveIntSet> unpack(Reader& r);
    friend bool operator==(const MostlyConsecutiveIntSet&, const MostlyConsecutiveIntSet&) = default;
};
VORNACLE_DESCRIBE(MostlyConsecutiveIntSet, iterations, values)

VORNACLE_WIRE_RECORD(TaggedIterationList, (std::int32_t, dat_file_type), (std::int32_t, dat_file_id),
                     (MostlyConsecutiveIntSet, list));

// A u32 count and the lists; each takes at least 12 bytes (two words and `iterations`),
// which bounds what a count may reserve.
using TaggedIterationLists = CountedList<TaggedIterationList, 12>;

// The client's answer to the server's data-file interrogation.
VORNACLE_WIRE_RECORD(DddInterrogationResponseData, (std::uint32_t, language), (TaggedIterationLists, lists));

}  // namespace vornacle_protocol
