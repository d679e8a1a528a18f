/*
 * Checks CharacterGenBuilder and the two template helpers against a small in-memory catalog. Each
 * validation test starts from valid_build, which passes every rule, changes a few fields, and
 * compares the whole error list, so the order of the errors is tested as well as their contents.
 * builder_over wraps a catalog in the shared const pointer the builder holds, so a test can edit
 * test_catalog first. The appearance tests seed two identical generators to show that a draw
 * depends only on the generator's state.
 */
#include "vornacle_core/character_gen.hpp"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace vornacle_core {
namespace {

using Error = CharacterGenValidationError;
using enum SkillAdvancementClass;
using vornacle_content::CharacterGenAppearanceOptions;
using vornacle_content::CharacterGenGear;

// The only heritage id in test_catalog; tests use 9 as an id the catalog lacks.
constexpr std::uint32_t kHeritage = 1;

CharacterGenTemplate named_template(std::string name, std::uint64_t marker) {
    CharacterGenTemplate t;
    t.name = std::move(name);
    t.marker = marker;
    return t;
}

// Every list gets n entries except the seventh, headgear, which gets its own length; only the
// lengths matter here, because a choice is checked against the size of its list.
CharacterGenAppearanceOptions options_of(std::size_t n, std::size_t headgear) {
    const std::vector<std::uint32_t> ids(n, 7);
    const std::vector<CharacterGenGear> gear(n);
    return {ids, ids, ids, ids, ids, ids, std::vector<CharacterGenGear>(headgear), gear, gear, gear, ids};
}

// Heritage 1 allows areas 0 and 1 of three, budgets 330 attribute points and 30 skill
// credits; gender 1 offers two of everything, gender 2 one of everything and no headgear.
// Skills 1-4 are defined (4 only untrained at creation); a skill list has six slots.
CharacterGenCatalog test_catalog() {
    CharacterGenCatalog catalog;
    catalog.starter_areas = {{"Hollow", {}, 0}, {"Ridge", {}, 1}, {"Shore", {}, 2}};
    CharacterGenHeritageGroup group;
    group.name = "Lowlander";
    group.primary_start_areas = {0};
    group.secondary_start_areas = {1};
    group.templates = {named_template("Warrior", 0), named_template("Custom", 1)};
    group.genders = {{1, {"Male", options_of(2, 2)}}, {2, {"Female", options_of(1, 0)}}};
    // Skill 3 costs this heritage 0 to train and 4 more to specialise, instead of the catalog's 8
    // and 8; a free training is what makes the minimum advancement Trained.
    group.skill_cost_overrides = {{3, {0, 4}}};
    group.attribute_budget = 330;
    group.skill_budget = 30;
    catalog.heritage_groups = {{kHeritage, group}};
    // The pair is the cost to train, then the extra cost to specialise: skill 2 specialised costs
    // 10 + 10 = 20. The last field false marks the skill as closed at creation.
    catalog.skills = {
        {1, {"Axe", 1, {6, 4}, true}},
        {2, {"Bow", 2, {10, 10}, true}},
        {3, {"Lore", 3, {8, 8}, true}},
        {4, {"Gem", 4, {4, 4}, false}},
    };
    // A build's skill list must have exactly this many entries, or SkillSlotCountMismatch{6, n} is
    // reported and the skill checks are skipped.
    catalog.skill_slot_count = 6;
    return catalog;
}

CharacterGenBuilder builder_over(CharacterGenCatalog catalog = test_catalog()) {
    return CharacterGenBuilder{.catalog = std::make_shared<const CharacterGenCatalog>(std::move(catalog))};
}

// Trains skill 1 and specialises skill 2: 6 + 20 of 30 credits.
CharacterGenBuild valid_build() {
    CharacterGenBuild build;
    // Slots 0 and 5 name skills the catalog lacks, yet they pass because they are Inactive; the
    // "unknown" case shows Untrained there gives UnknownSkill.
    build.skill_advancement_classes = {Inactive, Trained, Specialized, Untrained, Untrained, Inactive};
    build.name = "Aria";
    build.appearance = {.eyes = 1, .headgear_style = 1, .headgear_color = 1, .footwear_color = 1, .skin_hue = 0.25};
    build.heritage = kHeritage;
    build.gender = 1;
    build.template_option = 1;
    // The six attributes sum to 100+100+70+20+20+20 = 330, exactly the heritage's budget, so
    // lowering any one of them gives AttributeBudgetIncomplete.
    build.strength_ability = 100;
    build.endurance_ability = 100;
    build.coordination_ability = 70;
    build.quickness_ability = 20;
    build.focus_ability = 20;
    build.self_ability = 20;
    build.character_slot = 3;
    // Area 1 is the heritage's secondary area, so the build still passes when
    // policy.restrict_start_area is set.
    build.start_area = 1;
    return build;
}

// Turns success into an empty list so that each case can compare against {} like any other
// expected list.
CharacterGenErrors errors_of(const CharacterGenBuilder& builder, const CharacterGenBuild& build) {
    auto result = builder.validate(build);
    return result ? CharacterGenErrors{} : result.error();
}

TEST(CoreCharacterGen, ValidBuildBecomesRequestWithPolicyConstants) {
    const auto build = valid_build();
    const auto request = builder_over().build_request(build);
    ASSERT_TRUE(request.has_value()) << vornacle_common::debug_string(request.error());
    // The account name stays empty, and unknown_constant and class_id come from the default policy
    // (1 and 1).
    EXPECT_EQ(*request, (CharacterCreateRequestData{
                            .account_name = "",
                            .unknown_constant = 1,
                            .heritage = kHeritage,
                            .gender = 1,
                            .appearance = build.appearance,
                            .template_option = 1,
                            .strength_ability = 100,
                            .endurance_ability = 100,
                            .coordination_ability = 70,
                            .quickness_ability = 20,
                            .focus_ability = 20,
                            .self_ability = 20,
                            .character_slot = 3,
                            .class_id = 1,
                            .skill_advancement_classes = build.skill_advancement_classes,
                            .name = "Aria",
                            .start_area = 1,
                            .is_admin = false,
                            .is_sentinel = false,
                        }));

    auto custom = builder_over();
    // The designated initialiser resets every other policy field to its default, so require_name
    // stays true; allow_admin is what lets is_admin through.
    custom.policy = {.unknown_constant = 9, .class_id = 4, .allow_admin = true};
    auto admin = valid_build();
    admin.is_admin = true;
    const auto admin_request = custom.build_request(admin);
    ASSERT_TRUE(admin_request.has_value());
    EXPECT_EQ(admin_request->unknown_constant, 9u);
    EXPECT_EQ(admin_request->class_id, 4u);
    EXPECT_TRUE(admin_request->is_admin);
}

TEST(CoreCharacterGen, ReportsEveryBrokenRuleInCheckOrder) {
    struct Case {
        const char* name;
        void (*change)(CharacterGenBuild&);
        CharacterGenErrors expected;
    };
    // Names made only of Unicode white space (ideographic space, em space, NEL) count as empty,
    // while bytes that are not UTF-8 pass. In the over-budget case the attributes sum to
    // 100+0+101+20+20+100 = 341. Range errors are listed from strength to self. Three specialised
    // skills cost (6+4)+(10+10)+(0+4) = 34.
    const Case cases[] = {
        {"white space only name", [](auto& b) { b.name = "\u3000 \t\u2003\u0085"; }, {{Error::EmptyName{}}}},
        {"name padded by white space", [](auto& b) { b.name = "\u00A0Bo\u2028"; }, {}},
        {"name of bytes that are not text", [](auto& b) { b.name = "\xff"; }, {}},
        {"admin and sentinel", [](auto& b) { b.is_admin = b.is_sentinel = true; },
         {{Error::AdminFlagNotAllowed{}}, {Error::SentinelFlagNotAllowed{}}}},
        {"unknown heritage stops after the checks before it",
         [](auto& b) {
             // Strength 500 breaks both the range and the budget but is never reported, because
             // the unknown heritage ends the checks after the name and flag errors.
             b.name = " ";
             b.is_admin = true;
             b.heritage = 9;
             b.strength_ability = 500;
         },
         {{Error::EmptyName{}}, {Error::AdminFlagNotAllowed{}}, {Error::UnknownHeritage{9}}}},
        {"unknown gender stops", [](auto& b) { b.gender = 7; b.self_ability = 0; }, {{Error::UnknownGender{kHeritage, 7}}}},
        {"negative template", [](auto& b) { b.template_option = -1; }, {{Error::InvalidTemplateOption{kHeritage, -1}}}},
        {"template past the list", [](auto& b) { b.template_option = 2; }, {{Error::InvalidTemplateOption{kHeritage, 2}}}},
        {"unknown start area", [](auto& b) { b.start_area = 3; }, {{Error::InvalidStartArea{3}}}},
        {"area the heritage lacks, unrestricted", [](auto& b) { b.start_area = 2; }, {}},
        {"attribute lowered below the range",
         [](auto& b) { b.focus_ability = 5; },
         {{Error::AttributeOutOfRange{"focus", 5, 10, 100}}, {Error::AttributeBudgetIncomplete{315, 330, 15}}}},
        {"attributes over range and budget",
         [](auto& b) { b.coordination_ability = 101; b.endurance_ability = 0; b.self_ability = 100; },
         {{Error::AttributeOutOfRange{"endurance", 0, 10, 100}}, {Error::AttributeOutOfRange{"coordination", 101, 10, 100}},
          {Error::AttributeBudgetExceeded{341, 330}}}},
        {"skill list of the wrong length skips the skill checks",
         [](auto& b) { b.skill_advancement_classes = {Specialized, Specialized}; },
         {{Error::SkillSlotCountMismatch{6, 2}}}},
        {"skills unknown or closed at creation",
         [](auto& b) { b.skill_advancement_classes = {Untrained, Trained, Untrained, Untrained, Trained, Specialized}; },
         {{Error::UnknownSkill{0}}, {Error::SkillUnavailableAtCharacterCreation{4}}, {Error::UnknownSkill{5}}}},
        {"an untrained closed skill is fine",
         [](auto& b) { b.skill_advancement_classes = {Inactive, Untrained, Untrained, Untrained, Untrained, Inactive}; }, {}},
        {"skills over budget, the heritage's own cost counted",
         [](auto& b) { b.skill_advancement_classes = {Inactive, Specialized, Specialized, Specialized, Untrained, Inactive}; },
         {{Error::SkillBudgetExceeded{34, 30}}}},
        {"appearance styles before colours",
         [](auto& b) {
             // Every value is at least gender 1's two options. The errors follow field order,
             // styles before colours, not the order of these assignments.
             b.appearance.shirt_color = 2;
             b.appearance.hair_style = 5;
             b.appearance.footwear_style = 2;
             b.appearance.headgear_style = 2;
         },
         {{Error::AppearanceChoiceOutOfRange{"hair_style", 5, 2}}, {Error::AppearanceChoiceOutOfRange{"headgear_style", 2, 2}},
          {Error::AppearanceChoiceOutOfRange{"footwear_style", 2, 2}}, {Error::AppearanceChoiceOutOfRange{"shirt_color", 2, 2}}}},
        {"no headgear leaves its colour unchecked",
         [](auto& b) { b.appearance.headgear_style = kNoHeadgear; b.appearance.headgear_color = 40; }, {}},
    };
    const auto builder = builder_over();
    for (const auto& c : cases) {
        auto build = valid_build();
        c.change(build);
        // errors_of is called again only to print the actual list when a case fails.
        EXPECT_EQ(errors_of(builder, build), c.expected) << c.name << ": " << vornacle_common::debug_string(errors_of(builder, build));
    }
}

TEST(CoreCharacterGen, PolicyAndDisabledHeritagesDecide) {
    auto builder = builder_over();
    // Unlike an unknown heritage, a disabled one is reported and the remaining checks still run,
    // which is why the start-area error follows it.
    builder.disabled_heritages = {kHeritage};
    // Area 2 is neither the heritage's primary area (0) nor its secondary area (1), so it now
    // fails; the "unrestricted" case accepts it.
    builder.policy.restrict_start_area = true;
    builder.policy.require_name = false;
    builder.policy.allow_sentinel = true;
    auto build = valid_build();
    build.name = "";
    build.is_sentinel = true;
    build.start_area = 2;
    EXPECT_EQ(errors_of(builder, build),
              (CharacterGenErrors{{Error::DisabledHeritage{kHeritage}}, {Error::StartAreaNotAllowedForHeritage{kHeritage, 2}}}));

    // Without a catalog every heritage is unknown.
    EXPECT_EQ(errors_of(CharacterGenBuilder{}, valid_build()), (CharacterGenErrors{{Error::UnknownHeritage{kHeritage}}}));
}

TEST(CoreCharacterGen, EmptyOptionListAdmitsOnlyChoiceZero) {
    const auto builder = builder_over();
    auto build = valid_build();
    build.gender = 2;
    // Gender 2 has one option per list and no headgear; index 0 passes even for the empty headgear
    // list.
    build.appearance = {.headgear_style = 0};
    EXPECT_EQ(errors_of(builder, build), CharacterGenErrors{});
    build.appearance.headgear_style = 1;
    build.appearance.headgear_color = 1;
    // Headgear 1 is checked against a length of 0. Its colour is checked too, against gender 2's
    // single colour, because only kNoHeadgear skips the colour check.
    EXPECT_EQ(errors_of(builder, build), (CharacterGenErrors{{Error::AppearanceChoiceOutOfRange{"headgear_style", 1, 0}},
                                                             {Error::AppearanceChoiceOutOfRange{"headgear_color", 1, 1}}}));
}

TEST(CoreCharacterGen, SkillCostsCannotWrapIntoAnAffordableBuild) {
    // Two costs of 2^31 sum to 2^32: in 32 bits that would be a free specialisation.
    auto catalog = test_catalog();
    catalog.heritage_groups[kHeritage].skill_cost_overrides[1] = {0x80000000u, 0x80000000u};
    auto build = valid_build();
    build.skill_advancement_classes = {Inactive, Specialized, Untrained, Untrained, Untrained, Inactive};
    // spent is 64-bit, so the full sum 4294967296 is reported rather than a wrapped 0.
    EXPECT_EQ(errors_of(builder_over(catalog), build), (CharacterGenErrors{{Error::SkillBudgetExceeded{0x100000000, 30}}}));
}

TEST(CoreCharacterGen, ErrorsPrintAsNamedStructures) {
    // A list prints in brackets separated by commas, an empty alternative prints as its bare name,
    // and a string field prints in quotes.
    EXPECT_EQ(vornacle_common::debug_string(CharacterGenErrors{{Error::EmptyName{}}, {Error::UnknownGender{1, 7}},
                                                              {Error::AttributeOutOfRange{"self", 5, 10, 100}}}),
              "[EmptyName, UnknownGender { heritage_id: 1, gender_id: 7 }, "
              "AttributeOutOfRange { field: \"self\", value: 5, min: 10, max: 100 }]");
}

TEST(CoreCharacterGen, RandomAppearanceStaysWithinTheGendersOptions) {
    const auto builder = builder_over();
    // mt19937_64 yields the full 64-bit range that RandomBits requires. RandomBits holds the
    // generator by reference, so each draw advances `first` itself.
    std::mt19937_64 first(42);
    std::mt19937_64 second(42);
    EXPECT_EQ(builder.randomize_appearance(kHeritage, 1, first), builder.randomize_appearance(kHeritage, 1, second));

    auto build = valid_build();
    bool saw_second_option = false;
    // Every draw must validate for gender 1. Headgear is never absent because gender 1 offers two
    // headgear options.
    for (int i = 0; i < 64; ++i) {
        build.appearance = builder.randomize_appearance(kHeritage, 1, first);
        EXPECT_EQ(errors_of(builder, build), CharacterGenErrors{}) << fmt::format("{}", build.appearance);
        EXPECT_NE(build.appearance.headgear_style, kNoHeadgear);
        for (double hue : {build.appearance.skin_hue, build.appearance.hair_hue, build.appearance.headgear_hue,
                           build.appearance.shirt_hue, build.appearance.pants_hue, build.appearance.footwear_hue}) {
            EXPECT_TRUE(hue >= 0.0 && hue < 1.0) << hue;
        }
        // With a uniform choice between two footwear colours, 64 draws all missing option 1 has a
        // chance of 2^-64.
        saw_second_option |= build.appearance.footwear_color == 1;
    }
    EXPECT_TRUE(saw_second_option);

    // One option everywhere and no headgear: only zeros, no headgear and no headgear hue.
    const auto single = builder.randomize_appearance(kHeritage, 2);
    // The hues are random, so they are compared with themselves. Every index must be 0, and
    // headgear_hue is 0 because gender 2 has no headgear.
    EXPECT_EQ(single, (CharacterCreateAppearanceData{.headgear_style = kNoHeadgear,
                                                     .skin_hue = single.skin_hue,
                                                     .hair_hue = single.hair_hue,
                                                     .headgear_hue = 0.0,
                                                     .shirt_hue = single.shirt_hue,
                                                     .pants_hue = single.pants_hue,
                                                     .footwear_hue = single.footwear_hue}));
    EXPECT_TRUE(single.footwear_hue >= 0.0 && single.footwear_hue < 1.0);

    const CharacterCreateAppearanceData neutral{.headgear_style = kNoHeadgear};
    // Gender 9 is unknown within a known heritage, and heritage 9 is unknown; both give the
    // neutral appearance and not an error.
    EXPECT_EQ(builder.randomize_appearance(kHeritage, 9, first), neutral);
    EXPECT_EQ(builder.randomize_appearance(9, 1, first), neutral);
}

TEST(CoreCharacterGen, DefaultTemplatePrefersCustomThenOrdinaryThenFirst) {
    CharacterGenHeritageGroup group;
    EXPECT_EQ(custom_template_for_heritage(group), nullptr);
    // "cUSTOM" wins even though it is listed last and has marker 1, because the name match ignores
    // case.
    group.templates = {named_template("Mage", 2), named_template("Warrior", 0), named_template("cUSTOM", 1)};
    EXPECT_EQ(custom_template_for_heritage(group)->name, "cUSTOM");
    // "Customs" does not match the whole name, so the first template with marker 0, "Warrior", is
    // chosen.
    group.templates[2].name = "Customs";
    EXPECT_EQ(custom_template_for_heritage(group)->name, "Warrior");
    // With no template left at marker 0, the first template, "Mage", is chosen.
    group.templates[1].marker = 3;
    EXPECT_EQ(custom_template_for_heritage(group)->name, "Mage");
}

TEST(CoreCharacterGen, MinimumAdvancementFollowsTemplateAndFreeTraining) {
    CharacterGenTemplate warrior = named_template("Warrior", 0);
    warrior.normal_skills = {1};
    warrior.primary_skills = {2};
    const CharacterGenSkillCosts paid{6, 4};
    const CharacterGenSkillCosts free{0, 4};
    struct Case {
        std::uint32_t skill;
        std::optional<CharacterGenSkillCosts> costs;
        SkillAdvancementClass expected;
    };
    // Skill 2 is primary and skill 1 is normal. Skill 4 is neither. Skill 3 is Trained only when
    // its training cost is 0; with no costs it is Untrained.
    const Case cases[] = {
        {2, paid, Specialized}, {1, paid, Trained}, {4, paid, Untrained},
        {3, free, Trained},     {3, std::nullopt, Untrained},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(minimum_skill_advancement_for_template(warrior, c.costs, c.skill), c.expected) << c.skill;
    }
}

}  // namespace
}  // namespace vornacle_core
