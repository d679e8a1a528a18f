/*
 * Maps soul-emote pose names to 16-bit motion commands through a sorted constexpr table searched
 * by binary search, and renders emote text by replacing each "%p" with "their". The table's order
 * and uniqueness are checked at compile time, so the lookup stays correct only while entries are
 * kept sorted byte-wise and unique.
 */
#include "vornacle_core/client/commands/soul_emotes.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace vornacle_core::client {

namespace {

// Both fields are literal-backed, so the whole table can be built and checked at compile time.
struct PoseMotion {
    std::string_view pose;
    std::uint16_t command;
};

// Ordered byte-wise by pose name, so a lookup is a binary search.
constexpr std::array<PoseMotion, 74> kPoseMotions{{
    {"AFKState", 0x011B},
    {"ATOYOT", 0x00F9},
    {"AkimboState", 0x00F2},
    {"AtEaseState", 0x0149},
    {"BeSeeingYou", 0x007B},
    {"Beckon", 0x007A},
    {"BlowKiss", 0x007C},
    {"BowDeepState", 0x00EC},
    {"Cheer", 0x004C},
    {"ClapHands", 0x007E},
    {"ClapHandsState", 0x00ED},
    {"Cringe", 0x0091},
    {"CrossArmsState", 0x00EE},
    {"Cry", 0x007F},
    {"CurtseyState", 0x011A},
    {"DrudgeDance", 0x0151},
    {"DrudgeDanceState", 0x0144},
    {"HaveASeat", 0x0152},
    {"HaveASeatState", 0x0148},
    {"HeartyLaugh", 0x0089},
    {"Helper", 0x0135},
    {"KneelState", 0x00F7},
    {"Knock", 0x014F},
    {"Laugh", 0x0080},
    {"LeanState", 0x00F6},
    {"MeditateState", 0x011C},
    {"MimeDrink", 0x0082},
    {"MimeEat", 0x0081},
    {"Mock", 0x00CB},
    {"Nod", 0x0083},
    {"NudgeLeft", 0x014A},
    {"NudgeRight", 0x014B},
    {"PleadState", 0x00F8},
    {"PointDown", 0x014E},
    {"PointDownState", 0x0143},
    {"PointLeft", 0x014C},
    {"PointLeftState", 0x0140},
    {"PointRight", 0x014D},
    {"PointRightState", 0x0141},
    {"PointState", 0x00F0},
    {"PossumState", 0x0145},
    {"PrayState", 0x00EB},
    {"ReadState", 0x0146},
    {"SaluteState", 0x00F3},
    {"ScanHorizon", 0x0150},
    {"ScratchHead", 0x008B},
    {"ScratchHeadState", 0x00F4},
    {"ShakeFist", 0x0079},
    {"ShakeFistState", 0x00EA},
    {"ShakeHead", 0x0085},
    {"Shiver", 0x0094},
    {"Shoo", 0x0095},
    {"Shrug", 0x0086},
    {"SitBackState", 0x013F},
    {"SitCrossleggedState", 0x013E},
    {"SitState", 0x013D},
    {"SlouchState", 0x00FA},
    {"SmackHead", 0x008C},
    {"SnowAngelState", 0x0118},
    {"Spit", 0x0097},
    {"SurrenderState", 0x00FB},
    {"TalktotheHandState", 0x0142},
    {"TapFootState", 0x00F5},
    {"Teapot", 0x00CC},
    {"ThinkerState", 0x0147},
    {"WarmHands", 0x0119},
    {"Wave", 0x0087},
    {"WaveHigh", 0x008E},
    {"WaveLow", 0x008F},
    {"WaveState", 0x00F1},
    {"WindedState", 0x00FD},
    {"WoahState", 0x00FC},
    {"YMCA", 0x009B},
    {"YawnStretch", 0x0090},
}};

// string_view ordering is byte-wise, so uppercase sorts before lowercase ("YMCA" comes before
// "YawnStretch"); a new entry placed out of order breaks the build.
static_assert(std::ranges::is_sorted(kPoseMotions, {}, &PoseMotion::pose));
// Since the table is sorted, any duplicate names would sit next to each other, so this catches
// every duplicate.
static_assert(std::ranges::adjacent_find(kPoseMotions, {}, &PoseMotion::pose) == kPoseMotions.end());

}  // namespace

std::optional<std::uint16_t> motion_command_for_soul_emote_pose(std::string_view pose) {
    // lower_bound returns the first entry not less than the pose, so an exact comparison is still
    // needed: "WaveStat" lands on "WaveState" and must be rejected.
    const auto it = std::ranges::lower_bound(kPoseMotions, pose, {}, &PoseMotion::pose);
    if (it == kPoseMotions.end() || it->pose != pose) return std::nullopt;
    return it->command;
}

std::string render_soul_emote_text(std::string_view text) {
    static constexpr std::string_view kPlaceholder = "%p";
    std::string out;
    // Each two-character "%p" grows to five characters, so one and a half times the input length
    // is reserved as a starting size.
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t at = 0;;) {
        // When no placeholder is left, found is npos, and substr clamps its count, so the append
        // copies the rest of the text before the return.
        const std::size_t found = text.find(kPlaceholder, at);
        out.append(text.substr(at, found - at));
        if (found == std::string_view::npos) return out;
        out += "their";
        // Scanning resumes after the placeholder, so matches never overlap: "%%pp" becomes "%",
        // then "their", then "p".
        at = found + kPlaceholder.size();
    }
}

}  // namespace vornacle_core::client
