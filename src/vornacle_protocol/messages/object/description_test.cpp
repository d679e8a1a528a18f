#include "vornacle_protocol/messages/object/description.hpp"

#include <cstring>

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/records.hpp"

#include "vornacle_protocol/testing/print.hpp"

namespace vornacle_protocol {
namespace {

using P = PhysicsDescriptionFlag;
using vornacle_common::Vector3;
using vornacle_common::WorldPosition;

ObjectDescriptionData minimal(P flags) {
    ObjectDescriptionData d;
    d.model_data.header = 0x01;
    d.physics_flags = flags;
    d.physics_state = PhysicsState::ETHEREAL;
    d.sequences = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    d.public_weenie_desc.guid = Guid{0x50000001};
    d.public_weenie_desc.name = "x";
    d.public_weenie_desc.icon_id = kIconIdBase;
    return d;
}

// The physics fields of a record built by `minimal` (after guid, model data and the
// two words) are `expected`, and the sequences follow them directly.
void expect_body(const ObjectDescriptionData& d, const Bytes& expected) {
    const Bytes all = to_bytes(d);
    ASSERT_GE(all.size(), 16 + expected.size() + 2);
    EXPECT_EQ(Bytes(all.begin() + 16, all.begin() + 16 + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_EQ(all[16 + expected.size()], 1) << "the first sequence";
    EXPECT_EQ(all[16 + expected.size() + 1], 0);
}

// Unpacks bytes that the caller keeps alive.
std::optional<ObjectDescriptionData> decode_description(const Bytes& bytes) {
    Reader r(bytes);
    auto d = r.read<ObjectDescriptionData>();
    if (d) {
        EXPECT_EQ(r.remaining(), 0u);
    }
    return d;
}

using vornacle_protocol::testing::u32_at;

TEST(ProtocolObjectDescription, MinimalLayout) {
    const Bytes bytes = to_bytes(minimal(P{}));
    // guid, model data, flags, state, 18 sequence bytes + 2 padding, weenie part.
    ASSERT_EQ(bytes.size(), 4u + 4 + 8 + 20 + 4 + 4 + 2 + 2 + 8);
    EXPECT_EQ(u32_at(bytes, 0), 0x50000001u);
    EXPECT_EQ(u32_at(bytes, 12), PhysicsState(PhysicsState::ETHEREAL).bits());
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[32], 9);
    Reader r(bytes);
    EXPECT_EQ(r.read<ObjectDescriptionData>(), minimal(P{}));
    EXPECT_EQ(r.remaining(), 0u);

    // TIMESTAMPS selects nothing: only the flag word changes.
    const Bytes stamped = to_bytes(minimal(P::TIMESTAMPS));
    EXPECT_EQ(stamped.size(), bytes.size());
}

TEST(ProtocolObjectDescription, MovementBytesAndTheAutonomousWord) {
    // An empty blob is followed directly by the next field, with no autonomous word.
    ObjectDescriptionData d = minimal(P::MOVEMENT | P::MTABLE);
    d.movement_data = Bytes{};
    d.mtable_id = 0x09000001;
    expect_body(d, (Bytes{0, 0, 0, 0, 0x01, 0, 0, 0x09}));

    // Three raw bytes, no padding, then the autonomous word.
    d.movement_data = Bytes{0xA, 0xB, 0xC};
    d.autonomous_movement = true;
    expect_body(d, (Bytes{3, 0, 0, 0, 0xA, 0xB, 0xC, 1, 0, 0, 0, 0x01, 0, 0, 0x09}));
    EXPECT_EQ(decode_description(to_bytes(d)), d);

    // MOVEMENT takes precedence over ANIMATION_FRAME.
    ObjectDescriptionData both = minimal(P::MOVEMENT | P::ANIMATION_FRAME);
    both.movement_data = Bytes{};
    both.animation_frame = 7;
    expect_body(both, (Bytes{0, 0, 0, 0}));
    const Bytes both_bytes = to_bytes(both);
    auto back = decode_description(both_bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->animation_frame, std::nullopt);
    EXPECT_EQ(back->autonomous_movement, std::nullopt);

    ObjectDescriptionData frame = minimal(P::ANIMATION_FRAME);
    frame.animation_frame = 7;
    expect_body(frame, (Bytes{7, 0, 0, 0}));

    // Absent selected values: no blob is an empty one; a missing autonomous word is 0.
    ObjectDescriptionData absent = minimal(P::MOVEMENT);
    expect_body(absent, (Bytes{0, 0, 0, 0}));
    absent.movement_data = Bytes{0xA};
    expect_body(absent, (Bytes{1, 0, 0, 0, 0xA, 0, 0, 0, 0}));
}

TEST(ProtocolObjectDescription, EveryPhysicsFieldInWireOrder) {
    ObjectDescriptionData d = minimal(P::from_bits(0x7FFFF & ~std::uint32_t{P::ANIMATION_FRAME}));
    d.movement_data = Bytes{0xEE};
    d.autonomous_movement = false;
    d.pos = WorldPosition{0x12340011, {1, 2, 3}, {1, 0, 0, 0}};
    d.mtable_id = 0x09000001;
    d.stable_id = 0x20000002;
    d.petable_id = 0x34000003;
    d.csetup_id = 0x02000004;
    d.parent_id = Guid{0x50000009};
    d.parent_loc = 2;
    d.children = std::vector<PhysicsChildData>{{Guid{0x5000000A}, 1}};
    d.obj_scale = 1.5f;
    d.friction = 0.25f;
    d.elasticity = 0.5f;
    d.translucency = 0.75f;
    d.velocity = Vector3{1, 2, 3};
    d.acceleration = Vector3{4, 5, 6};
    d.omega = Vector3{7, 8, 9};
    d.default_script_id = 0x33;
    d.default_script_intensity = 0.125f;

    Bytes expected;
    Writer w(expected);
    w.scalar<std::uint32_t>(1);
    w.scalar<std::uint8_t>(0xEE);
    w.scalar<std::uint32_t>(0);
    w.write(*d.pos);
    for (std::uint32_t v : {0x09000001u, 0x20000002u, 0x34000003u, 0x02000004u, 0x50000009u, 2u, 1u, 0x5000000Au, 1u})
        w.scalar(v);
    for (float v : {1.5f, 0.25f, 0.5f, 0.75f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f}) w.scalar(v);
    w.scalar<std::uint32_t>(0x33);
    w.scalar(0.125f);
    expect_body(d, expected);

    const Bytes bytes = to_bytes(d);
    Reader r(bytes);
    EXPECT_EQ(r.read<ObjectDescriptionData>(), d);
    EXPECT_EQ(r.remaining(), 0u);

    // No truncation reads; each leaves the cursor where it was.
    for (std::size_t n = 0; n + 3 < bytes.size(); ++n) {
        Reader t{std::span<const std::uint8_t>(bytes).first(n)};
        ASSERT_EQ(t.read<ObjectDescriptionData>(), std::nullopt) << n;
        ASSERT_EQ(t.cursor(), 0u) << n;
    }

    // Decoded over this record where it lives (given appearance lists too), a bare one
    // leaves nothing of it behind.
    ObjectDescriptionData reused = d;
    reused.model_data = ModelData{ModelData::kListsHeader, {1, 1, 1}, kPaletteIdBase + 5, {{kPaletteIdBase + 6, 0, 8}},
                                  {{1, kTextureIdBase + 2, kTextureIdBase + 3}}, {{2, kModelIdBase + 4}}};
    reused.public_weenie_desc.plural_name = "xs";
    const ObjectDescriptionData bare = minimal(P{});
    const Bytes bare_bytes = to_bytes(bare);
    Reader again(bare_bytes);
    ASSERT_TRUE(ObjectDescriptionData::unpack_into(again, reused));
    EXPECT_EQ(reused, bare);
    EXPECT_EQ(again.remaining(), 0u);
}

TEST(ProtocolObjectDescription, AbsentSelectedValues) {
    ObjectDescriptionData d = minimal(P::OBJSCALE | P::CHILDREN | P::VELOCITY);
    expect_body(d, (Bytes{0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const Bytes bytes = to_bytes(d);
    auto back = decode_description(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->obj_scale, 1.0f);
    EXPECT_EQ(back->children, std::vector<PhysicsChildData>{});
    EXPECT_EQ(back->friction, std::nullopt);
}

TEST(ProtocolObjectDescription, ChildCountCheckedBeforeEntries) {
    ObjectDescriptionData d = minimal(P::CHILDREN);
    d.children = std::vector<PhysicsChildData>{};
    Bytes bytes = to_bytes(d);
    bytes.resize(16);  // guid, model data, the two words
    for (std::uint8_t b : {3, 0, 0, 0}) bytes.push_back(b);
    bytes.resize(bytes.size() + 16, 0);  // room for two entries of the three
    Reader r(bytes);
    EXPECT_EQ(r.read<ObjectDescriptionData>(), std::nullopt);
}

// A position that cannot be read is skipped rather than failed, but what follows it
// (18 sequence bytes, padding and a weenie part of at least 18 bytes) always needs
// more than 32 bytes: a description whose position runs short cannot complete.
TEST(ProtocolObjectDescription, ShortPositionEndsTheDescription) {
    ObjectDescriptionData d = minimal(P::POSITION);
    d.pos = WorldPosition{};
    const Bytes full = to_bytes(d);
    Reader ok(full);
    EXPECT_EQ(ok.read<ObjectDescriptionData>(), d);

    // Drop the position: the 40 bytes that followed it are now taken for the position,
    // leaving too little for the rest.
    Bytes without(full.begin(), full.begin() + 16);
    without.insert(without.end(), full.begin() + 48, full.end());
    ASSERT_EQ(without.size() - 16, 40u);
    Reader r(without);
    EXPECT_EQ(r.read<ObjectDescriptionData>(), std::nullopt);
    for (std::size_t n = 16; n < 48; ++n) {
        Reader s{std::span<const std::uint8_t>(without).first(n)};
        EXPECT_EQ(s.read<ObjectDescriptionData>(), std::nullopt);
    }
}

TEST(ProtocolObjectDescription, ObjDescEventAndForceSend) {
    ObjDescEventData e;
    e.guid = Guid{0x50000001};
    e.model_data.header = 0x11;
    e.instance_sequence = 0x102;
    e.visual_desc_sequence = 0x304;
    const Bytes bytes = to_bytes(e);
    EXPECT_EQ(bytes, (Bytes{0x01, 0, 0, 0x50, 0x11, 0, 0, 0, 0x02, 0x01, 0x04, 0x03}));
    Reader r(bytes);
    EXPECT_EQ(r.read<ObjDescEventData>(), e);
    Reader s{std::span<const std::uint8_t>(bytes).first(11)};
    EXPECT_EQ(s.read<ObjDescEventData>(), std::nullopt);

    EXPECT_EQ(to_bytes(ForceObjectDescSendData{Guid{7}}), (Bytes{7, 0, 0, 0}));
    const Bytes three{7, 0, 0};
    Reader f(three);
    EXPECT_EQ(f.read<ForceObjectDescSendData>(), std::nullopt);
}

}  // namespace
}  // namespace vornacle_protocol
