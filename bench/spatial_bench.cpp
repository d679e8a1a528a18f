// The spatial scene's range query and one physics solve, each beside a baseline on the same data.
// The range query runs with 1,000, 10,000 and 100,000 entities at ten per landblock, so the world
// grows while the neighbourhood stays the same; the baseline measures the same entities' distances
// from a flat array. The solve advances 10, 100 and 1,000 bodies (one of them the local player's
// drive among buildings) in a scene of 10,000 entities; the baseline copies the bodies into results.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "vornacle_world/spatial/physics.hpp"
#include "vornacle_world/spatial/scene.hpp"

#include "heap_counter.hpp"

namespace {

using namespace vornacle_world::spatial;
using vornacle_common::Guid;
using vornacle_common::Quaternion;

// Entity i goes to landblock i / 10, so each filled landblock holds ten.
constexpr int kPerLandblock = 10;
// Less than a landblock's 192-unit width, so anything in range lies in the pose's landblock or one
// next to it. The flat baseline relies on this.
constexpr float kRange = 96.0f;
// Queries cycle through this many poses, using i % kPoses.
constexpr std::size_t kPoses = 64;

// Packs lx into the top byte of the landblock id and ly into the next, with cell 1. For example,
// lx = 5, ly = 5 gives 0x05050001. The rotation is the identity.
WorldPosition outdoor(std::uint32_t lx, std::uint32_t ly, float x, float y) {
    return WorldPosition::normalize_outdoor_cell({(lx << 24) | (ly << 16) | 1u, {x, y, 0.0f}, Quaternion{1, 0, 0, 0}});
}

// positions[i] is the spot of the entity with guid i + 1. Both the baseline and the solve fixture
// index it that way.
struct World {
    SpatialScene scene = SpatialScene::new_with_physics(std::make_shared<BasicSpatialPhysics>());
    std::uint32_t side = 0;
    std::vector<WorldPosition> positions;

    // Lays the landblocks out row by row in a square of side ceil(sqrt(entities / 10)). 1,000
    // entities give 100 landblocks and side 10. 10,000 give side 32, with the last row only partly
    // filled. 100,000 give side 100.
    explicit World(std::size_t entities) {
        const auto landblocks = entities / kPerLandblock;
        side = static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(landblocks))));
        // A fixed seed, so each benchmark that builds a World gets the same entities. The
        // baseline's check against the scene depends on this.
        std::mt19937 rng(19);
        std::uniform_real_distribution<float> local(0.0f, 191.9f);
        for (std::size_t i = 0; i < entities; ++i) {
            const auto block = static_cast<std::uint32_t>(i / kPerLandblock);
            const WorldPosition p = outdoor(1 + block % side, 1 + block / side, local(rng), local(rng));
            scene.update_entity(Guid{static_cast<std::uint32_t>(i + 1)}, 0, p);
            positions.push_back(p);
        }
    }

    // Query poses inside the populated square, away from its border.
    std::vector<WorldPosition> poses() const {
        // Block numbers run from 2 to side - 1. The pose's 3 by 3 neighbourhood therefore stays
        // within rows and columns 1 to side. With side 10, poses use 2 to 9 and neighbours reach 1
        // to 10.
        std::mt19937 rng(7);
        std::uniform_int_distribution<std::uint32_t> block(2, side - 1);
        std::uniform_real_distribution<float> local(0.0f, 191.9f);
        std::vector<WorldPosition> out;
        for (std::size_t i = 0; i < kPoses; ++i) out.push_back(outdoor(block(rng), block(rng), local(rng), local(rng)));
        return out;
    }
};

// found/query is the mean number of guids per query. It shows that the neighbourhood stays about
// the same as the world grows.
void BM_EntitiesInRange(benchmark::State& state) {
    const World world(static_cast<std::size_t>(state.range(0)));
    const auto poses = world.poses();
    std::size_t i = 0;
    std::size_t found = 0;
    std::vector<vornacle_common::Guid> guids;  // kept, as the simulation keeps it
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        world.scene.get_entities_in_range(poses[i++ % kPoses], kRange, guids);
        found += guids.size();
        benchmark::DoNotOptimize(guids.data());
    }
    state.counters["found/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["allocs/query"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EntitiesInRange)->Arg(1'000)->Arg(10'000)->Arg(100'000);

// Baseline: the distances of the same nine landblocks' entities, laid out flat in advance,
// into a list kept from query to query as the query's is. Set-up checks that both find the
// same entities for every pose.
void BM_EntitiesInRangeFlatBaseline(benchmark::State& state) {
    // Selects the entities per pose once, before timing. These are the ones whose landblock x and
    // y each differ from the pose's by at most one: nine landblocks. Because nearby is built in
    // ascending e, each list is in ascending guid order.
    const World world(static_cast<std::size_t>(state.range(0)));
    const auto poses = world.poses();
    std::vector<std::vector<std::pair<Guid, Vector3>>> nearby(kPoses);
    for (std::size_t p = 0; p < kPoses; ++p) {
        for (std::size_t e = 0; e < world.positions.size(); ++e) {
            const auto& at = world.positions[e];
            // The casts to int let the difference go negative before abs.
            const int dx = static_cast<int>(at.landblock_id >> 24) - static_cast<int>(poses[p].landblock_id >> 24);
            const int dy = static_cast<int>((at.landblock_id >> 16) & 0xFF) -
                           static_cast<int>((poses[p].landblock_id >> 16) & 0xFF);
            if (std::abs(dx) <= 1 && std::abs(dy) <= 1) nearby[p].push_back({Guid{static_cast<std::uint32_t>(e + 1)}, global_point(at)});
        }
    }
    std::vector<Guid> guids;
    const auto query = [&](std::size_t p) {
        const Vector3 centre = global_point(poses[p]);
        guids.clear();
        for (const auto& [guid, point] : nearby[p]) {
            // Inclusive bound: an entity exactly kRange away counts.
            if (kRange >= (point - centre).length()) guids.push_back(guid);
        }
    };
    // The vector comparison checks order as well as membership. Set-up therefore passes only if
    // the scene returns guids in the same ascending order as nearby.
    std::vector<Guid> expected;
    for (std::size_t p = 0; p < kPoses; ++p) {
        query(p);
        world.scene.get_entities_in_range(poses[p], kRange, expected);
        if (guids != expected) return state.SkipWithError("the baseline finds other entities than the query");
    }
    std::size_t i = 0;
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        query(i++ % kPoses);
        benchmark::DoNotOptimize(guids.data());
    }
    state.counters["allocs/query"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EntitiesInRangeFlatBaseline)->Arg(1'000)->Arg(10'000)->Arg(100'000);

// Every fixture shares one 10,000-entity world. Body 0 is the local player at landblock (5, 5),
// local (100, 100). Every other body reuses an entity position, positions[i * 7 % size]: i = 1
// takes positions[7] and i = 2 takes positions[14].
struct SolveFixture {
    World world{10'000};
    SpatialSolveRequest request;

    explicit SolveFixture(std::size_t bodies) {
        std::mt19937 rng(23);
        std::uniform_real_distribution<float> speed(-4.0f, 4.0f);
        for (std::size_t i = 0; i < bodies; ++i) {
            const auto id = i == 0 ? SpatialBodyId::local_player(Guid{0x50000001}) : SpatialBodyId::entity(Guid{static_cast<std::uint32_t>(i)});
            const WorldPosition pose = i == 0 ? outdoor(5, 5, 100, 100) : world.positions[i * 7 % world.positions.size()];
            world.scene.reconcile_authoritative_body(id, pose, {}, {}, false, {});
            // Bodies cycle by i % 3: no basis, then a velocity, then grounded motion. Speeds fall
            // in -4 to 4. Body 0 gets no basis and is moved by local_drive instead.
            std::optional<SolveProjectionBasis> basis;
            if (i % 3 == 1) basis = SolveProjectionBasis{SolveProjectionBasis::Velocity{{speed(rng), speed(rng), 0}, {0, 0, 0.5f}}};
            if (i % 3 == 2) basis = SolveProjectionBasis{SolveProjectionBasis::GroundedMotion{{speed(rng), 0, 0}, {0, 0, 0.3f}}};
            request.bodies.push_back({id, pose, basis, SpatialContact::Grounded});
        }
        // A few buildings around the player's cell.
        const std::uint32_t cell = outdoor(5, 5, 100, 100).landblock_id;
        // 5 * 192 + 100 = 1060, the player's landblock times 192 plus its local 100. The boxes
        // below are placed relative to that point. The first spans x from 1 to 3 units past it,
        // the direction the drive mostly points.
        const float gx = 5 * 192.0f + 100;
        const float gy = 5 * 192.0f + 100;
        world.scene.insert_buildings(cell, {BuildingCollider{{{gx + 1, gy - 5, -5}, {gx + 3, gy + 5, 5}}, true, cell, 1},
                                            BuildingCollider{{{gx - 9, gy + 2, -5}, {gx - 3, gy + 6, 5}}, true, cell, 2},
                                            BuildingCollider{{{gx - 9, gy - 9, -5}, {gx - 3, gy - 6, 5}}, true, cell, 3}});
        // Binds the drive to body 0, the local player.
        request.local_drive = LocalDriveControl{request.bodies[0].body_id, {0.1f, 0.05f, 0}, std::nullopt, std::nullopt,
                                                LocalDriveGait::Run, true};
        request.dt = std::chrono::milliseconds(16);
    }
};

// physics and the fixture are const, so every pass solves the same request against the same scene.
// bodies counts iterations times bodies per request, and with kInvert ns/body reports time per
// body.
void BM_Solve(benchmark::State& state) {
    const SolveFixture fixture(static_cast<std::size_t>(state.range(0)));
    const SpatialPhysics& physics = *fixture.world.scene.physics();
    const std::size_t before = bench::allocations.load();
    for (auto _ : state) {
        auto batch = physics.solve(fixture.request, fixture.world.scene);
        benchmark::DoNotOptimize(batch.solved_bodies.data());
    }
    const auto bodies = static_cast<double>(state.iterations() * fixture.request.bodies.size());
    state.counters["bodies/s"] = benchmark::Counter(bodies, benchmark::Counter::kIsRate);
    state.counters["ns/body"] = benchmark::Counter(bodies, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/solve"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Solve)->Arg(10)->Arg(100)->Arg(1'000);

// Baseline: the same bodies copied into results unchanged.
void BM_SolveCopyBaseline(benchmark::State& state) {
    const SolveFixture fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new vector every pass, so its single reserved allocation is inside the timed loop, as
        // a solve's result would be.
        std::vector<SolvedBodyKinematics> out;
        out.reserve(fixture.request.bodies.size());
        for (const auto& body : fixture.request.bodies) out.push_back({body.body_id, body.pose, {}, {}, body.contact, std::nullopt});
        benchmark::DoNotOptimize(out.data());
    }
    const auto bodies = static_cast<double>(state.iterations() * fixture.request.bodies.size());
    state.counters["ns/body"] = benchmark::Counter(bodies, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SolveCopyBaseline)->Arg(10)->Arg(100)->Arg(1'000);

}  // namespace
