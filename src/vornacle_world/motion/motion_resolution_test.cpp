/*
 * Checks the player's load ratio and run rate, the error text and values from self-movement
 * resolution, the grounded velocity and turn rate a profile gives, and the projection basis chosen
 * for a body. `runner`, `carry` and `kinematics_with` build just the world and kinematics asset
 * each case needs. Most tests then change one property at a time and check the outcome after each
 * change, so the order of the statements matters.
 */
#include <gtest/gtest.h>

#include "vornacle_world/testing/shared.hpp"

#include "vornacle_world/motion/errors.hpp"
#include "vornacle_world/motion/profile.hpp"
#include "vornacle_world/motion/run_rate.hpp"
#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

using vornacle_common::PropertyDataId;
using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;
using vornacle_common::Vector3;
using vornacle_dat::file_type::MotionKinematicsTable;

using vornacle_world::testing::kPlayer;
// `kinematics_with` files this table under `kSetup` as that setup's default. It stores every cycle
// only under `kStyle`.
constexpr std::uint32_t kTable = 0x09000001;
constexpr std::uint32_t kSetup = 0x02000001;
constexpr std::uint32_t kStyle = 0x8000003D;

// A bare entity with nothing but its guid; properties, motion and position are left at their
// defaults.
Entity entity(Guid guid) {
    Entity e;
    e.guid = guid;
    return e;
}

// A player with a Run skill and Strength, carrying nothing.
WorldState runner(std::uint32_t run, std::uint32_t strength = 100) {
    auto world = WorldState::synthetic();
    world.player.guid = kPlayer;
    world.add_entity(entity(kPlayer));
    // Index 24 is the skill and index 1 the attribute that run_rate.cpp reads as Run and Strength.
    world.player.skills[24].current = run;
    world.player.attributes[1].current = strength;
    return world;
}

// Adds a weighted item to the world and to the player's inventory. With no container given, the
// item counts toward the burden directly.
void carry(WorldState& world, Guid item, std::int32_t weight, std::optional<Guid> container = std::nullopt) {
    auto e = entity(item);
    e.properties.ints.insert_or_assign(PropertyInt::EncumbranceVal, weight);
    if (container) e.properties.iids.insert_or_assign(PropertyInstanceId::Container, *container);
    world.add_entity(std::move(e));
    world.player.inventory.insert(item);
}

TEST(WorldMotionResolution, RunRate) {
    // With skill 100, run/(run+200) is 100/300. Load 0 gives a burden factor of 1, and load 1.5
    // gives 2 - 1.5 = 0.5.
    EXPECT_FLOAT_EQ(run_rate_for(100, 0.0f), (100.0f / 300.0f * 11.0f + 4.0f) * 0.25f);
    EXPECT_FLOAT_EQ(run_rate_for(100, 1.5f), (100.0f / 300.0f * 11.0f * 0.5f + 4.0f) * 0.25f);
    // Load 2 drops the burden factor to 0, leaving (0 + 4) * 0.25 = 1.0 whatever the skill.
    EXPECT_FLOAT_EQ(run_rate_for(100, 2.0f), 1.0f);
    // Skill 800 or more returns the 4.5 cap before load is looked at. Skill 799 at no load gives
    // about 3.2.
    EXPECT_FLOAT_EQ(run_rate_for(800, 3.0f), 4.5f);
    EXPECT_LT(run_rate_for(799, 0.0f), 4.5f);

    EXPECT_EQ(player_run_rate(WorldState::synthetic()), std::nullopt);  // no Run skill

    // Strength 100 carries 15000; a pack of 9000 holding 9000 more weighs 9000.
    auto world = runner(100);
    // Item 0x2 is skipped because its container 0x1 is also carried, and 0x3 names the player as
    // its container, so it counts. The burden is 9000 + 1500.
    carry(world, Guid{0x1}, 9000);
    carry(world, Guid{0x2}, 9000, Guid{0x1});
    carry(world, Guid{0x3}, 1500, kPlayer);  // in the main pack: counts
    EXPECT_FLOAT_EQ(player_load_ratio(world), 10500.0f / 15000.0f);

    // One inventory guid without an entity makes the whole ratio unknown (3.0). That puts the
    // burden factor at 0, so the run rate is 1.0.
    world.player.inventory.insert(Guid{0x99});  // unknown to the world
    EXPECT_FLOAT_EQ(player_load_ratio(world), 3.0f);
    EXPECT_FLOAT_EQ(*player_run_rate(world), 1.0f);

    // Zero Strength cannot give a capacity, so the ratio is the unknown value too.
    EXPECT_FLOAT_EQ(player_load_ratio(runner(100, 0)), 3.0f);
}

// Builds a one-table asset holding only the cycles passed in. Walk and run carry only a velocity,
// and the turns carry only an omega.
MotionKinematics kinematics_with(std::optional<Vector3> walk, std::optional<Vector3> run,
                                 std::optional<Vector3> left, std::optional<Vector3> right) {
    MotionKinematics asset;
    MotionKinematicsTable table(kTable, kStyle);
    if (walk) table.insert_cycle_kinematics(kStyle, kWalkForwardMotion, {walk, std::nullopt});
    if (run) table.insert_cycle_kinematics(kStyle, kRunForwardMotion, {run, std::nullopt});
    if (left) table.insert_cycle_kinematics(kStyle, kTurnLeftMotion, {std::nullopt, left});
    if (right) table.insert_cycle_kinematics(kStyle, kTurnRightMotion, {std::nullopt, right});
    asset.motion_tables.emplace(kTable, std::move(table));
    asset.default_motion_tables.emplace(kSetup, kTable);
    return asset;
}

TEST(WorldMotionResolution, SelfMovementKinematics) {
    auto world = runner(100);
    // The lambdas re-run resolution on each call, so every expectation below sees the world as it
    // stands after the latest change.
    const auto kinematics = [&] { return world.resolve_self_movement_kinematics(); };
    const auto text = [&] { return to_string(kinematics().error()); };

    // Each step repairs the previous failure and expects the next error message. The steps run
    // through guid, entity, source, setup default and table.
    world.player.guid = Guid{};
    EXPECT_EQ(text(), "player guid is unavailable");
    world.player.guid = Guid{0x50000002};
    EXPECT_EQ(text(), "player entity 0x50000002 is unavailable");
    world.player.guid = kPlayer;
    EXPECT_EQ(text(), "player has no motion-table or setup-model source");
    auto& props = world.entities.get_mut(kPlayer)->properties;
    props.dids.insert_or_assign(PropertyDataId::Setup, Guid{0x02000009});
    EXPECT_EQ(text(), "setup model 0x02000009 did not define a default motion table");
    props.dids.insert_or_assign(PropertyDataId::Setup, Guid{kSetup});
    MotionKinematics without_table;
    without_table.default_motion_tables.emplace(kSetup, kTable);
    world.set_motion_kinematics(without_table);
    EXPECT_EQ(text(), "motion table 0x09000001 is missing from the required motion-kinematics asset");

    // With only a turn-right cycle present, the missing run-forward velocity is the error
    // reported.
    world.set_motion_kinematics(kinematics_with(std::nullopt, std::nullopt, std::nullopt, Vector3{0, 0, -1.5f}));
    EXPECT_EQ(text(), "motion table 0x09000001 stance 0x8000003D is missing required run-forward velocity");
    // A run cycle with no turn cycle on either side fails on the turn omega.
    world.set_motion_kinematics(kinematics_with(std::nullopt, Vector3{0, 4, 0}, std::nullopt, std::nullopt));
    EXPECT_EQ(text(), "motion table 0x09000001 stance 0x8000003D is missing required turn omega");

    // Only a turn-right cycle: the left turn mirrors it; no walk cycle: walking runs.
    world.set_motion_kinematics(kinematics_with(std::nullopt, Vector3{0, 4, 0}, std::nullopt, Vector3{0, 0, -1.5f}));
    // Resolution succeeds with a run cycle and a turn-right cycle. The expectations show the walk
    // velocity taken from the run cycle and the left turn as the negated right turn.
    auto k = kinematics();
    ASSERT_TRUE(k) << to_string(k.error());
    EXPECT_EQ(k->source, (MotionTableSource{MotionTableSource::Setup{kSetup, kTable}}));
    EXPECT_EQ(k->base_walk_forward_velocity, (Vector3{0, 4, 0}));
    EXPECT_EQ(k->base_turn_left_omega, (Vector3{0, 0, 1.5f}));
    EXPECT_EQ(k->base_turn_right_omega, (Vector3{0, 0, -1.5f}));

    // The MotionTable id wins over the setup's default.
    props.dids.insert_or_assign(PropertyDataId::MotionTable, Guid{0x09000077});
    EXPECT_EQ(text(), "motion table 0x09000077 is missing from the required motion-kinematics asset");
    props.dids.insert_or_assign(PropertyDataId::MotionTable, Guid{kTable});

    // The player carries nothing, so capabilities report the run rate for skill 100 at load 0.
    auto capabilities = world.resolve_self_movement_capabilities();
    ASSERT_TRUE(capabilities) << to_string(capabilities.error());
    EXPECT_FLOAT_EQ(capabilities->run_rate(), run_rate_for(100, 0.0f));
    // Removing the Run skill leaves the kinematics resolvable but the run rate unavailable.
    world.player.skills.erase(24);
    EXPECT_EQ(to_string(world.resolve_self_movement_capabilities().error()), "player run-rate scalar is unavailable");
}

TEST(WorldMotionResolution, AnItemContainedInItselfStillWeighs) {
    // Strength 100 carries 15000: 22500 is a load ratio of 1.5, a burden factor of 0.5.
    auto world = runner(100);
    // The item names itself as its container, so the skip rule does not apply and its 22500
    // counts.
    carry(world, Guid{0x7}, 22500, Guid{0x7});
    EXPECT_FLOAT_EQ(player_load_ratio(world), 1.5f);
    // (100/300 * 11 * 0.5 + 4) * 0.25 = (1.8333 + 4) * 0.25 ≈ 1.4583.
    EXPECT_FLOAT_EQ(*player_run_rate(world), 1.4583334f);

    // Capabilities must report the same loaded run rate as `player_run_rate`.
    world.set_motion_kinematics(kinematics_with(std::nullopt, Vector3{0, 4, 0}, std::nullopt, Vector3{0, 0, -1.5f}));
    world.entities.get_mut(kPlayer)->properties.dids.insert_or_assign(PropertyDataId::MotionTable, Guid{kTable});
    const auto capabilities = world.resolve_self_movement_capabilities();
    ASSERT_TRUE(capabilities) << to_string(capabilities.error());
    EXPECT_FLOAT_EQ(capabilities->run_rate(), 1.4583334f);
}

TEST(WorldMotionResolution, GroundedVelocityAndOmega) {
    // A profile with a run cycle and a left turn but no walk cycle and no right turn.
    const auto asset = kinematics_with(std::nullopt, Vector3{0, 4, 0}, Vector3{0, 0, 1.5f}, std::nullopt);
    const auto profile =
        *motion_table_profile_from_source(asset, MotionTableSource{MotionTableSource::MotionTable{kTable}}, std::nullopt);
    // The run vector of length 4 is rescaled to the given 3.5. With no speed, command 5 falls back
    // to the run vector unchanged.
    EXPECT_EQ(grounded_local_velocity(profile, 7, 3.5f), (Vector3{0, 3.5f, 0}));
    EXPECT_EQ(grounded_local_velocity(profile, 5, std::nullopt), (Vector3{0, 4, 0}));  // walk falls back to run
    // Command 6 is neither walk nor run, so it yields a zero vector even with a speed.
    EXPECT_EQ(grounded_local_velocity(profile, 6, 2.0f), (Vector3{}));
    // A right turn with no right cycle negates the left omega. The left turn at speed 3 rescales
    // 1.5 to 3.
    EXPECT_EQ(grounded_local_omega(profile, 13, std::nullopt), (Vector3{0, 0, -1.5f}));
    EXPECT_EQ(grounded_local_omega(profile, 14, 3.0f), (Vector3{0, 0, 3.0f}));

    const auto still = kinematics_with(std::nullopt, Vector3{}, std::nullopt, std::nullopt);
    const auto still_profile =
        *motion_table_profile_from_source(still, MotionTableSource{MotionTableSource::MotionTable{kTable}}, kStyle);
    // A zero-length run vector cannot be given a direction, so any speed leaves it still.
    EXPECT_EQ(grounded_local_velocity(still_profile, 7, 3.5f), (Vector3{}));
    // Table id 1 is not in the asset, so no profile is built.
    EXPECT_EQ(motion_table_profile_from_source(still, MotionTableSource{MotionTableSource::MotionTable{1}}, kStyle),
              std::nullopt);
}

// The NPC has no body, so every case below reads its velocity, motion and pose from the entity.
TEST(WorldMotionResolution, BodyProjectionBasis) {
    using spatial::SolveProjectionBasis;
    using spatial::SpatialBodyId;
    auto world = WorldState::synthetic();
    world.set_motion_kinematics(kinematics_with(std::nullopt, Vector3{0, 4, 0}, Vector3{0, 0, 1.5f}, std::nullopt));
    const Guid npc{0x80000001};
    auto e = entity(npc);
    e.position.landblock_id = 0xA9B40001;
    e.properties.dids.insert_or_assign(PropertyDataId::MotionTable, Guid{kTable});
    world.add_entity(e);
    const auto id = SpatialBodyId::entity(npc);
    const auto basis = [&] { return world.resolve_body_projection_input(id)->basis; };

    // No motion snapshot and zero velocity leave neither a grounded nor a velocity basis.
    EXPECT_EQ(basis(), std::nullopt);  // standing still
    EXPECT_FALSE(world.body_has_simulatable_projection_basis(id));
    // Neither of these ids has a body or an entity behind it, so no input is produced.
    EXPECT_EQ(world.resolve_body_projection_input(SpatialBodyId::ephemeral(1)), std::nullopt);
    EXPECT_EQ(world.resolve_body_projection_input(SpatialBodyId::entity(Guid{0x80000002})), std::nullopt);

    auto& stored = *world.entities.get_mut(npc);
    stored.motion = EntityMotionSnapshot{};
    stored.motion->stance = 0x8000013D;  // no stance: the table's default style
    stored.motion->forward_command = 7;
    stored.motion->forward_speed = 2.0f;
    // Run command 7 at speed 2 rescales the (0,4,0) run cycle to (0,2,0). No turn command gives a
    // zero omega.
    EXPECT_EQ(basis(), (SolveProjectionBasis{SolveProjectionBasis::GroundedMotion{{0, 2, 0}, {}}}));

    // Any vertical speed above 1e-4 rules out the grounded walk, so the nonzero velocity becomes
    // the basis.
    stored.velocity = {0, 0, 0.5f};  // rising: not a grounded walk
    EXPECT_EQ(basis(), (SolveProjectionBasis{SolveProjectionBasis::Velocity{{0, 0, 0.5f}, {}}}));
    stored.velocity = {1, 0, 0};
    // A leading dead command fails `plain_motion`, so the entity's velocity is used instead.
    stored.motion->forward_command = 0x11;  // dead
    EXPECT_EQ(basis(), (SolveProjectionBasis{SolveProjectionBasis::Velocity{{1, 0, 0}, {}}}));

    // The local player always moves by its velocity.
    world.player.guid = kPlayer;
    auto player = entity(kPlayer);
    player.position.landblock_id = 0xA9B40001;
    world.add_entity(player);
    // For the local player the velocity basis is used even when both vectors are zero.
    EXPECT_EQ(world.resolve_body_projection_input(SpatialBodyId::local_player(kPlayer))->basis,
              (SolveProjectionBasis{SolveProjectionBasis::Velocity{}}));
}

}  // namespace
}  // namespace vornacle_world
