/*
 * Checks a proposed character against a catalog of heritages, genders, templates, start areas,
 * skills and appearance options, turns a valid build into a create request, and draws random
 * appearances. validate gathers every problem it can find into one error list rather than stopping
 * at the first. The exception is an unknown heritage or gender, which ends the checks because the
 * rest need that group's data. The kAppearanceFields table ties each appearance choice to the
 * option list that bounds it, and both the range check and the random draws use it. Randomness
 * comes from a caller's RandomBits or from a per-thread generator, and pick and unit_interval turn
 * its words into indices and hues.
 */
#include "vornacle_core/character_gen.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <utility>

#include <utf8.h>

#include "vornacle_common/overloaded.hpp"

namespace vornacle_core {
namespace {

using Error = CharacterGenValidationError;
using vornacle_content::CharacterGenAppearanceOptions;
using Appearance = CharacterCreateAppearanceData;

// Code points with the Unicode White_Space property.
constexpr bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// True when nothing is left of the name once white space is trimmed from both ends, that is
// when it holds nothing but white space. Bytes that are not UTF-8 are never white space.
bool is_blank(std::string_view name) {
    // Validating first is what lets the loop decode with unchecked::next. An empty name skips the
    // loop and counts as blank, so require_name rejects it.
    if (!utf8::is_valid(name.begin(), name.end())) return false;
    for (auto it = name.begin(); it != name.end();) {
        if (!is_unicode_white_space(utf8::unchecked::next(it))) return false;
    }
    return true;
}

// Which option list of the gender bounds each appearance choice, in the order the choices
// are checked. Validation and randomisation share it.
struct AppearanceField {
    std::string_view name;
    std::uint32_t Appearance::*choice;
    std::size_t (*options_len)(const CharacterGenAppearanceOptions&);
};

// One instantiation per option-list member pointer, giving a plain function pointer that the
// constexpr table can hold.
template <auto List>
std::size_t len(const CharacterGenAppearanceOptions& options) {
    return (options.*List).size();
}

using Options = CharacterGenAppearanceOptions;
// The four clothing colours share one list, clothing_colors. The table order is the order in which
// appearance errors are reported.
constexpr std::array<AppearanceField, 14> kAppearanceFields{{
    {"eyes", &Appearance::eyes, len<&Options::eyes>},
    {"nose", &Appearance::nose, len<&Options::noses>},
    {"mouth", &Appearance::mouth, len<&Options::mouths>},
    {"hair_color", &Appearance::hair_color, len<&Options::hair_colors>},
    {"eye_color", &Appearance::eye_color, len<&Options::eye_colors>},
    {"hair_style", &Appearance::hair_style, len<&Options::hair_styles>},
    {"headgear_style", &Appearance::headgear_style, len<&Options::headgear_styles>},
    {"shirt_style", &Appearance::shirt_style, len<&Options::shirt_styles>},
    {"pants_style", &Appearance::pants_style, len<&Options::pants_styles>},
    {"footwear_style", &Appearance::footwear_style, len<&Options::footwear_styles>},
    {"headgear_color", &Appearance::headgear_color, len<&Options::clothing_colors>},
    {"shirt_color", &Appearance::shirt_color, len<&Options::clothing_colors>},
    {"pants_color", &Appearance::pants_color, len<&Options::clothing_colors>},
    {"footwear_color", &Appearance::footwear_color, len<&Options::clothing_colors>},
}};

// Expects a choice listed in kAppearanceFields; every draw in randomize_appearance passes one.
const AppearanceField& appearance_field(std::uint32_t Appearance::*choice) {
    return *std::find_if(kAppearanceFields.begin(), kAppearanceFields.end(),
                         [&](const AppearanceField& f) { return f.choice == choice; });
}

constexpr bool is_headgear_field(const AppearanceField& field) {
    return field.choice == &Appearance::headgear_style || field.choice == &Appearance::headgear_color;
}

// A function-local static, built on first use, that stands in when the builder has no catalog.
const CharacterGenCatalog& empty_catalog() {
    static const CharacterGenCatalog catalog;
    return catalog;
}

// Uniform in [0, n) for n > 0, 0 for n = 0; rejection keeps it free of modulo bias.
std::uint32_t pick(RandomBits random, std::size_t n) {
    if (n == 0) return 0;
    const std::uint64_t bound = n;
    // threshold is 2^64 mod n, computed in unsigned 64-bit arithmetic. Rejecting r below it leaves
    // a count of values that is a multiple of n. For n = 3, threshold is 1, so only r = 0 is
    // redrawn.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t r = random();
        if (r >= threshold) return static_cast<std::uint32_t>(r % bound);
    }
}

// Uniform in [0, 1) from 53 random bits.
double unit_interval(RandomBits random) { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

// Each thread's own generator, seeded from the system's entropy source once per thread.
std::mt19937_64& thread_generator() {
    thread_local std::mt19937_64 generator = [] {
        std::array<std::uint32_t, 8> seed{};
        try {
            // std::random_device may throw when no entropy source is available, which sends the
            // seeding to the fallback below.
            std::random_device device;
            for (auto& word : seed) word = device();
        } catch (...) {
            // No entropy source: the time and the thread still tell threads apart.
            const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            const auto thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
            seed = {static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32),
                    static_cast<std::uint32_t>(thread), static_cast<std::uint32_t>(thread >> 32)};
        }
        // seed_seq spreads the seed words over the generator's whole state.
        std::seed_seq sequence(seed.begin(), seed.end());
        return std::mt19937_64(sequence);
    }();
    return generator;
}

void check_attributes(const CharacterGenBuild& build, const CharacterGenHeritageGroup& group,
                      CharacterGenErrors& errors) {
    // Each attribute is range-checked on its own, and the total is compared with the heritage
    // group's budget either way, so one build can get both kinds of error.
    const std::array<std::pair<std::string_view, std::uint32_t>, 6> attributes{{
        {"strength", build.strength_ability},
        {"endurance", build.endurance_ability},
        {"coordination", build.coordination_ability},
        {"quickness", build.quickness_ability},
        {"focus", build.focus_ability},
        {"self", build.self_ability},
    }};
    // Unsigned wrap-around can only disguise a total whose attributes are out of range
    // themselves, and those are reported above the budget error.
    std::uint32_t total = 0;
    for (const auto& [field, value] : attributes) {
        if (value < kMinAttribute || value > kMaxAttribute) {
            errors.push_back({Error::AttributeOutOfRange{field, value, kMinAttribute, kMaxAttribute}});
        }
        total += value;
    }
    const std::uint32_t budget = group.attribute_budget;
    if (total > budget) errors.push_back({Error::AttributeBudgetExceeded{total, budget}});
    // Falling short is an error too: with a budget of 330 and a total of 320, remaining is 10.
    if (total < budget) errors.push_back({Error::AttributeBudgetIncomplete{total, budget, budget - total}});
}

void check_skills(const CharacterGenBuild& build, const CharacterGenCatalog& catalog,
                  const CharacterGenHeritageGroup& group, CharacterGenErrors& errors) {
    const auto& classes = build.skill_advancement_classes;
    // A wrong slot count returns early, since the indices no longer line up with skill ids; no
    // skill errors are added in that case.
    if (classes.size() != catalog.skill_slot_count) {
        errors.push_back({Error::SkillSlotCountMismatch{catalog.skill_slot_count, classes.size()}});
        return;
    }
    // Costs are unsigned 32-bit and summed in 64 bits, so no price can wrap into a discount.
    std::int64_t spent = 0;
    // The slot index is the skill id. Inactive slots are skipped without lookups. Untrained slots
    // are still checked for a definition and costs but add nothing to the total.
    for (std::size_t index = 0; index < classes.size(); ++index) {
        const SkillAdvancementClass advancement = classes[index];
        if (advancement == SkillAdvancementClass::Inactive) continue;
        const auto skill_id = static_cast<std::uint32_t>(index);
        const auto* definition = catalog.skill_definition(skill_id);
        if (!definition) {
            errors.push_back({Error::UnknownSkill{skill_id}});
            continue;
        }
        const bool raised = advancement == SkillAdvancementClass::Trained || advancement == SkillAdvancementClass::Specialized;
        if (raised && !definition->raisable_at_creation) {
            errors.push_back({Error::SkillUnavailableAtCharacterCreation{skill_id}});
            continue;
        }
        // Costs are per heritage, and a skill with no costs for this heritage is reported as
        // unknown.
        const auto costs = catalog.skill_costs_for_heritage(build.heritage, skill_id);
        if (!costs) {
            errors.push_back({Error::UnknownSkill{skill_id}});
            continue;
        }
        if (advancement == SkillAdvancementClass::Trained) spent += costs->train_cost;
        if (advancement == SkillAdvancementClass::Specialized) {
            // Specializing pays both prices: train 4 and specialize 6 add 10.
            spent += std::int64_t{costs->train_cost} + std::int64_t{costs->specialize_cost};
        }
    }
    const std::int64_t budget = group.skill_budget;
    // Unlike attributes, spending less than the budget is allowed.
    if (spent > budget) errors.push_back({Error::SkillBudgetExceeded{spent, budget}});
}

void check_appearance(const Appearance& appearance, const CharacterGenAppearanceOptions& options,
                      CharacterGenErrors& errors) {
    // Without headgear, both headgear fields are skipped, whatever values they hold.
    const bool has_headgear = appearance.headgear_style != kNoHeadgear;
    for (const auto& field : kAppearanceFields) {
        if (is_headgear_field(field) && !has_headgear) continue;
        const std::uint32_t selected = appearance.*field.choice;
        const std::size_t n = field.options_len(options);
        // An empty list still admits the choice 0.
        if (n == 0 ? selected != 0 : selected >= n) {
            errors.push_back({Error::AppearanceChoiceOutOfRange{field.name, selected, n}});
        }
    }
}

}  // namespace

std::expected<void, CharacterGenErrors> CharacterGenBuilder::validate(const CharacterGenBuild& build) const {
    // A builder with no catalog validates against the default-constructed one.
    const CharacterGenCatalog& catalog = this->catalog ? *this->catalog : empty_catalog();
    CharacterGenErrors errors;

    // The name, flag and disabled-heritage checks need no catalog data, so they run first and
    // their errors join the rest.
    if (policy.require_name && is_blank(build.name)) errors.push_back({Error::EmptyName{}});
    if (build.is_admin && !policy.allow_admin) errors.push_back({Error::AdminFlagNotAllowed{}});
    if (build.is_sentinel && !policy.allow_sentinel) errors.push_back({Error::SentinelFlagNotAllowed{}});
    if (disabled_heritages.contains(build.heritage)) errors.push_back({Error::DisabledHeritage{build.heritage}});

    const auto* group = catalog.heritage_group(build.heritage);
    // An unknown heritage or gender stops here, since every later check reads the group or the
    // gender's appearance options.
    if (!group) {
        errors.push_back({Error::UnknownHeritage{build.heritage}});
        return std::unexpected(std::move(errors));
    }
    const auto gender = group->genders.find(build.gender);
    if (gender == group->genders.end()) {
        errors.push_back({Error::UnknownGender{build.heritage, build.gender}});
        return std::unexpected(std::move(errors));
    }

    // template_option is signed. Negatives are caught first, and cmp_greater_equal compares it
    // with the size without converting it.
    if (build.template_option < 0 || std::cmp_greater_equal(build.template_option, group->templates.size())) {
        errors.push_back({Error::InvalidTemplateOption{build.heritage, build.template_option}});
    }

    // The heritage restriction is checked only for a start area the catalog knows. A heritage with
    // no allowed list gets an empty one, so every area is refused when restrict_start_area is set.
    if (!catalog.starter_area(build.start_area)) {
        errors.push_back({Error::InvalidStartArea{build.start_area}});
    } else if (policy.restrict_start_area) {
        const auto allowed = catalog.allowed_start_area_ids_for_heritage(build.heritage)
                                 .value_or(std::vector<std::uint32_t>{});
        if (std::find(allowed.begin(), allowed.end(), build.start_area) == allowed.end()) {
            errors.push_back({Error::StartAreaNotAllowedForHeritage{build.heritage, build.start_area}});
        }
    }

    check_attributes(build, *group, errors);
    check_skills(build, catalog, *group, errors);
    check_appearance(build.appearance, gender->second.appearance, errors);

    // Errors follow the check order: name and flags, heritage, template, start area, attributes,
    // skills, appearance.
    if (!errors.empty()) return std::unexpected(std::move(errors));
    return {};
}

std::expected<CharacterCreateRequestData, CharacterGenErrors> CharacterGenBuilder::build_request(
    CharacterGenBuild build) const {
    // build is taken by value so that the skill classes and the name can be moved into the request
    // once validation passes.
    if (auto valid = validate(build); !valid) return std::unexpected(std::move(valid.error()));
    return CharacterCreateRequestData{
        .account_name = {},
        .unknown_constant = policy.unknown_constant,
        .heritage = build.heritage,
        .gender = build.gender,
        .appearance = build.appearance,
        .template_option = build.template_option,
        .strength_ability = build.strength_ability,
        .endurance_ability = build.endurance_ability,
        .coordination_ability = build.coordination_ability,
        .quickness_ability = build.quickness_ability,
        .focus_ability = build.focus_ability,
        .self_ability = build.self_ability,
        .character_slot = build.character_slot,
        .class_id = policy.class_id,
        .skill_advancement_classes = std::move(build.skill_advancement_classes),
        .name = std::move(build.name),
        .start_area = build.start_area,
        .is_admin = build.is_admin,
        .is_sentinel = build.is_sentinel,
    };
}

CharacterCreateAppearanceData CharacterGenBuilder::randomize_appearance(std::uint32_t heritage,
                                                                        std::uint32_t gender) const {
    // Draws from the calling thread's own generator.
    return randomize_appearance(heritage, gender, thread_generator());
}

CharacterCreateAppearanceData CharacterGenBuilder::randomize_appearance(std::uint32_t heritage, std::uint32_t gender,
                                                                        RandomBits random) const {
    // An unknown heritage or gender returns this value: headgear set to kNoHeadgear and everything
    // else default-constructed.
    Appearance appearance;
    appearance.headgear_style = kNoHeadgear;
    const auto* group = catalog ? catalog->heritage_group(heritage) : nullptr;
    if (!group) return appearance;
    const auto found = group->genders.find(gender);
    if (found == group->genders.end()) return appearance;
    const CharacterGenAppearanceOptions& options = found->second.appearance;

    const auto draw = [&](std::uint32_t Appearance::*choice) {
        appearance.*choice = pick(random, appearance_field(choice).options_len(options));
    };
    // The order of the draws is part of the result: a seeded generator gives the same face.
    const bool has_headgear = !options.headgear_styles.empty();
    // has_headgear follows whether the gender offers any headgear styles. With none, headgear
    // stays kNoHeadgear and neither its colour nor its hue is drawn, which shifts every later
    // draw.
    if (has_headgear) draw(&Appearance::headgear_style);
    for (auto choice : {&Appearance::eyes, &Appearance::nose, &Appearance::mouth, &Appearance::hair_color,
                        &Appearance::eye_color, &Appearance::hair_style}) {
        draw(choice);
    }
    if (has_headgear) draw(&Appearance::headgear_color);
    for (auto choice : {&Appearance::shirt_style, &Appearance::shirt_color, &Appearance::pants_style,
                        &Appearance::pants_color, &Appearance::footwear_style, &Appearance::footwear_color}) {
        draw(choice);
    }
    // The hues are drawn after all choices; the headgear hue is drawn only with headgear.
    appearance.skin_hue = unit_interval(random);
    appearance.hair_hue = unit_interval(random);
    if (has_headgear) appearance.headgear_hue = unit_interval(random);
    appearance.shirt_hue = unit_interval(random);
    appearance.pants_hue = unit_interval(random);
    appearance.footwear_hue = unit_interval(random);
    return appearance;
}

// Picks the template named custom, compared ignoring ASCII case, so Custom matches and customs
// does not. Failing that, it takes the first template with marker 0, then the first template, and
// returns nullptr only when there are none.
const CharacterGenTemplate* custom_template_for_heritage(const CharacterGenHeritageGroup& heritage_group) {
    const auto& templates = heritage_group.templates;
    const auto is_custom = [](const CharacterGenTemplate& t) {
        constexpr std::string_view kCustom = "custom";
        return t.name.size() == kCustom.size() &&
               std::equal(t.name.begin(), t.name.end(), kCustom.begin(), [](char a, char b) {
                   // Only the template's letters are folded, which works because kCustom is all
                   // lower case.
                   return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
               });
    };
    if (auto it = std::find_if(templates.begin(), templates.end(), is_custom); it != templates.end()) return &*it;
    const auto ordinary = [](const CharacterGenTemplate& t) { return t.marker == 0; };
    if (auto it = std::find_if(templates.begin(), templates.end(), ordinary); it != templates.end()) return &*it;
    return templates.empty() ? nullptr : &templates.front();
}

// Being listed as primary wins over being listed as normal. A skill that costs nothing to train
// counts as Trained. Missing costs or a nonzero train cost give Untrained.
SkillAdvancementClass minimum_skill_advancement_for_template(const CharacterGenTemplate& character_template,
                                                             const std::optional<CharacterGenSkillCosts>& costs,
                                                             std::uint32_t skill_id) {
    const auto lists = [skill_id](const std::vector<std::uint32_t>& ids) {
        return std::find(ids.begin(), ids.end(), skill_id) != ids.end();
    };
    if (lists(character_template.primary_skills)) return SkillAdvancementClass::Specialized;
    if (lists(character_template.normal_skills)) return SkillAdvancementClass::Trained;
    if (costs && costs->train_cost == 0) return SkillAdvancementClass::Trained;
    return SkillAdvancementClass::Untrained;
}

// Each variant prints as its name and its fields by name.
#define VORNACLE_ERROR_FIELD_(f) d.field(#f, e.f);
#define VORNACLE_ERROR_FORM_(Name, ...)                        \
    [&](const Error::Name& e) {                                \
        d.begin(#Name);                                        \
        VORNACLE_FOR_EACH(VORNACLE_ERROR_FIELD_, __VA_ARGS__) \
    }
#define VORNACLE_ERROR_BARE_(Name) [&](const Error::Name&) { d.begin(#Name); }

// Each lambda opens the description with begin under the variant's name and adds its fields. The
// single end after the visit closes whichever one was opened.
void describe_to(vornacle_common::DebugWriter& d, const CharacterGenValidationError& error) {
    std::visit(vornacle_common::overloaded{
                   VORNACLE_ERROR_BARE_(EmptyName),
                   VORNACLE_ERROR_FORM_(DisabledHeritage, heritage_id),
                   VORNACLE_ERROR_FORM_(UnknownHeritage, heritage_id),
                   VORNACLE_ERROR_FORM_(UnknownGender, heritage_id, gender_id),
                   VORNACLE_ERROR_FORM_(InvalidTemplateOption, heritage_id, template_option),
                   VORNACLE_ERROR_FORM_(InvalidStartArea, start_area_id),
                   VORNACLE_ERROR_FORM_(StartAreaNotAllowedForHeritage, heritage_id, start_area_id),
                   VORNACLE_ERROR_FORM_(AttributeOutOfRange, field, value, min, max),
                   VORNACLE_ERROR_FORM_(AttributeBudgetExceeded, total, budget),
                   VORNACLE_ERROR_FORM_(AttributeBudgetIncomplete, total, budget, remaining),
                   VORNACLE_ERROR_FORM_(SkillSlotCountMismatch, expected, actual),
                   VORNACLE_ERROR_FORM_(UnknownSkill, skill_id),
                   VORNACLE_ERROR_FORM_(SkillUnavailableAtCharacterCreation, skill_id),
                   VORNACLE_ERROR_FORM_(SkillBudgetExceeded, spent, budget),
                   VORNACLE_ERROR_FORM_(AppearanceChoiceOutOfRange, field, selected, options_len),
                   VORNACLE_ERROR_BARE_(AdminFlagNotAllowed),
                   VORNACLE_ERROR_BARE_(SentinelFlagNotAllowed),
               },
               error.value);
    d.end();
}

#undef VORNACLE_ERROR_FIELD_
#undef VORNACLE_ERROR_FORM_
#undef VORNACLE_ERROR_BARE_

}  // namespace vornacle_core
