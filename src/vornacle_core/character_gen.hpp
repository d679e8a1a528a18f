// Character creation: measures a player's choices for a new character against the
// character-creation catalog and turns valid choices into the create-character request.
// Pure computation over a shared, read-only catalog: nothing is logged, sent or remembered.
//
//     CharacterGenBuilder builder{.catalog = catalog};
//     auto request = builder.build_request(build);   // the request, or every broken rule
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vornacle_common/describe.hpp"
#include "vornacle_common/stats.hpp"
#include "vornacle_content/character_gen.hpp"
#include "vornacle_protocol/messages/character/types.hpp"

namespace vornacle_core {

using vornacle_common::SkillAdvancementClass;
using vornacle_content::CharacterGenCatalog;
using vornacle_content::CharacterGenHeritageGroup;
using vornacle_content::CharacterGenSkillCosts;
using vornacle_content::CharacterGenTemplate;
using vornacle_protocol::CharacterCreateAppearanceData;
using vornacle_protocol::CharacterCreateRequestData;

inline constexpr std::uint32_t kNoHeadgear = 0xFFFFFFFF;
inline constexpr std::uint32_t kMinAttribute = 10;
inline constexpr std::uint32_t kMaxAttribute = 100;

struct CharacterGenPolicy {
    std::uint32_t unknown_constant = 1;  // copied into the request
    std::uint32_t class_id = 1;          // copied into the request
    bool allow_admin = false;
    bool allow_sentinel = false;
    bool restrict_start_area = false;  // the start area must be one the heritage allows
    bool require_name = true;
};

// The player's choices: the request without the account and the policy's constants.
struct CharacterGenBuild {
    std::vector<SkillAdvancementClass> skill_advancement_classes;  // index = skill id
    std::string name;
    CharacterCreateAppearanceData appearance;
    std::uint32_t heritage = 0;
    std::uint32_t gender = 0;
    std::int32_t template_option = 0;
    std::uint32_t strength_ability = 0;
    std::uint32_t endurance_ability = 0;
    std::uint32_t coordination_ability = 0;
    std::uint32_t quickness_ability = 0;
    std::uint32_t focus_ability = 0;
    std::uint32_t self_ability = 0;
    std::uint32_t character_slot = 0;
    std::uint32_t start_area = 0;
    bool is_admin = false;
    bool is_sentinel = false;
};

// One broken rule. The alternatives' order is their tag; it prints as the variant's name
// with its fields, "UnknownGender { heritage_id: 1, gender_id: 7 }".
struct CharacterGenValidationError {
    struct EmptyName {
        friend bool operator==(const EmptyName&, const EmptyName&) = default;
    };
    struct DisabledHeritage {
        std::uint32_t heritage_id = 0;
        friend bool operator==(const DisabledHeritage&, const DisabledHeritage&) = default;
    };
    struct UnknownHeritage {
        std::uint32_t heritage_id = 0;
        friend bool operator==(const UnknownHeritage&, const UnknownHeritage&) = default;
    };
    struct UnknownGender {
        std::uint32_t heritage_id = 0;
        std::uint32_t gender_id = 0;
        friend bool operator==(const UnknownGender&, const UnknownGender&) = default;
    };
    struct InvalidTemplateOption {
        std::uint32_t heritage_id = 0;
        std::int32_t template_option = 0;
        friend bool operator==(const InvalidTemplateOption&, const InvalidTemplateOption&) = default;
    };
    struct InvalidStartArea {
        std::uint32_t start_area_id = 0;
        friend bool operator==(const InvalidStartArea&, const InvalidStartArea&) = default;
    };
    struct StartAreaNotAllowedForHeritage {
        std::uint32_t heritage_id = 0;
        std::uint32_t start_area_id = 0;
        friend bool operator==(const StartAreaNotAllowedForHeritage&, const StartAreaNotAllowedForHeritage&) = default;
    };
    struct AttributeOutOfRange {
        std::string_view field;  // "strength" ... "self"
        std::uint32_t value = 0;
        std::uint32_t min = 0;
        std::uint32_t max = 0;
        friend bool operator==(const AttributeOutOfRange&, const AttributeOutOfRange&) = default;
    };
    struct AttributeBudgetExceeded {
        std::uint32_t total = 0;
        std::uint32_t budget = 0;
        friend bool operator==(const AttributeBudgetExceeded&, const AttributeBudgetExceeded&) = default;
    };
    struct AttributeBudgetIncomplete {
        std::uint32_t total = 0;
        std::uint32_t budget = 0;
        std::uint32_t remaining = 0;
        friend bool operator==(const AttributeBudgetIncomplete&, const AttributeBudgetIncomplete&) = default;
    };
    struct SkillSlotCountMismatch {
        std::uint64_t expected = 0;
        std::uint64_t actual = 0;
        friend bool operator==(const SkillSlotCountMismatch&, const SkillSlotCountMismatch&) = default;
    };
    struct UnknownSkill {
        std::uint32_t skill_id = 0;
        friend bool operator==(const UnknownSkill&, const UnknownSkill&) = default;
    };
    struct SkillUnavailableAtCharacterCreation {
        std::uint32_t skill_id = 0;
        friend bool operator==(const SkillUnavailableAtCharacterCreation&,
                               const SkillUnavailableAtCharacterCreation&) = default;
    };
    struct SkillBudgetExceeded {
        std::int64_t spent = 0;
        std::int64_t budget = 0;
        friend bool operator==(const SkillBudgetExceeded&, const SkillBudgetExceeded&) = default;
    };
    struct AppearanceChoiceOutOfRange {
        std::string_view field;  // the appearance field's name, "eyes" ... "footwear_color"
        std::uint32_t selected = 0;
        std::uint64_t options_len = 0;
        friend bool operator==(const AppearanceChoiceOutOfRange&, const AppearanceChoiceOutOfRange&) = default;
    };
    struct AdminFlagNotAllowed {
        friend bool operator==(const AdminFlagNotAllowed&, const AdminFlagNotAllowed&) = default;
    };
    struct SentinelFlagNotAllowed {
        friend bool operator==(const SentinelFlagNotAllowed&, const SentinelFlagNotAllowed&) = default;
    };

    std::variant<EmptyName, DisabledHeritage, UnknownHeritage, UnknownGender, InvalidTemplateOption, InvalidStartArea,
                 StartAreaNotAllowedForHeritage, AttributeOutOfRange, AttributeBudgetExceeded,
                 AttributeBudgetIncomplete, SkillSlotCountMismatch, UnknownSkill,
                 SkillUnavailableAtCharacterCreation, SkillBudgetExceeded, AppearanceChoiceOutOfRange,
                 AdminFlagNotAllowed, SentinelFlagNotAllowed>
        value;

    friend bool operator==(const CharacterGenValidationError&, const CharacterGenValidationError&) = default;
};

void describe_to(vornacle_common::DebugWriter& d, const CharacterGenValidationError& error);

// Every rule a build breaks, in the order the rules are checked; never empty.
using CharacterGenErrors = std::vector<CharacterGenValidationError>;

// Any 64-bit generator of full range serves `randomize_appearance`; it is borrowed for the
// call only.
class RandomBits {
public:
    template <class G>
        requires std::uniform_random_bit_generator<G> && (G::min() == 0) && (G::max() == UINT64_MAX)
    RandomBits(G& generator)  // NOLINT(google-explicit-constructor): a generator is a random source
        : generator_(&generator), next_([](void* g) -> std::uint64_t { return (*static_cast<G*>(g))(); }) {}

    std::uint64_t operator()() const { return next_(generator_); }

private:
    void* generator_;
    std::uint64_t (*next_)(void*);
};

// A plain record filled by its creator. Without a catalog every heritage is unknown.
struct CharacterGenBuilder {
    std::shared_ptr<const CharacterGenCatalog> catalog = {};
    std::set<std::uint32_t> disabled_heritages = {};
    CharacterGenPolicy policy = {};

    // Success, or every broken rule; only an unknown heritage or gender ends the checks early.
    std::expected<void, CharacterGenErrors> validate(const CharacterGenBuild& build) const;
    // The request for a valid build, with an empty account name (the runtime fills it in when
    // it sends the request) and the policy's constants.
    std::expected<CharacterCreateRequestData, CharacterGenErrors> build_request(CharacterGenBuild build) const;
    // A uniformly drawn appearance within the options of the heritage's gender, from the
    // calling thread's generator or from `random`; the neutral appearance (indices 0, no
    // headgear, hues 0) when the heritage or gender is unknown.
    CharacterCreateAppearanceData randomize_appearance(std::uint32_t heritage, std::uint32_t gender) const;
    CharacterCreateAppearanceData randomize_appearance(std::uint32_t heritage, std::uint32_t gender,
                                                       RandomBits random) const;
};

// The heritage's default template: the first named "custom" (any case), else the first
// ordinary one (marker 0), else the first; none when the heritage has no templates.
const CharacterGenTemplate* custom_template_for_heritage(const CharacterGenHeritageGroup& heritage_group);

// The least a template lets a skill start at: specialised for its primary skills, trained
// for its normal skills and for skills that cost nothing to train, else untrained.
SkillAdvancementClass minimum_skill_advancement_for_template(const CharacterGenTemplate& character_template,
                                                             const std::optional<CharacterGenSkillCosts>& costs,
                                                             std::uint32_t skill_id);

}  // namespace vornacle_core
