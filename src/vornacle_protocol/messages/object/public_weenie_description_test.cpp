#include "vornacle_protocol/messages/object/public_weenie_description.hpp"

#include <cstring>

#include <gtest/gtest.h>

#include "vornacle_protocol/testing/records.hpp"

#include "vornacle_protocol/testing/print.hpp"

namespace vornacle_protocol {
namespace {

using W = WeenieHeaderFlag;
using W2 = WeenieHeaderFlag2;

// As an enclosing record writes it: the guid, then the fields.
Bytes pack_with_guid(const PublicWeenieDescription& d) {
    Bytes out;
    Writer w(out);
    w.write(d.guid);
    d.pack_fields(w);
    return out;
}

std::optional<PublicWeenieDescription> unpack_with_guid(const Bytes& bytes, std::size_t* end = nullptr) {
    Reader r(bytes);
    auto guid = r.read<Guid>();
    if (!guid) return std::nullopt;
    auto d = PublicWeenieDescription::unpack_fields(r, *guid);
    if (end) *end = r.cursor();
    return d;
}

PublicWeenieDescription basic(std::uint32_t wcid) {
    PublicWeenieDescription d;
    d.guid = Guid{0x80000001};
    d.name = "abc";
    d.wcid = wcid;
    d.icon_id = 0x06000010;
    d.item_type = 0x80;
    return d;
}

using vornacle_protocol::testing::u32_at;

TEST(ProtocolWeenieDescription, HeaderWithNoFlagsAndTheClassIdForms) {
    // guid, flags, name "abc" padded to 4, class id, icon, item type, description flags.
    const Bytes short_id = pack_with_guid(basic(0x7FFF));
    const Bytes expected{0x01, 0x00, 0x00, 0x80, 0, 0, 0, 0, 3, 0, 'a', 'b', 'c', 0, 0, 0,
                         0xFF, 0x7F, 0x10, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(short_id, expected);

    const Bytes long_id = pack_with_guid(basic(0x8000));
    ASSERT_EQ(long_id.size(), 32u);  // two more id bytes, then padding to 4
    EXPECT_EQ(Bytes(long_id.begin() + 16, long_id.begin() + 20), (Bytes{0x00, 0x80, 0x00, 0x80}));
    EXPECT_EQ(Bytes(long_id.end() - 2, long_id.end()), (Bytes{0, 0}));

    for (const Bytes& bytes : {short_id, long_id}) {
        std::size_t end = 0;
        auto d = unpack_with_guid(bytes, &end);
        ASSERT_TRUE(d);
        EXPECT_EQ(end, bytes.size());
        EXPECT_EQ(*d, basic(bytes.size() == 28 ? 0x7FFF : 0x8000));
    }
}

TEST(ProtocolWeenieDescription, NarrowFieldsAreNotPadded) {
    PublicWeenieDescription d = basic(1);
    d.weenie_flags = W::AMMO_TYPE | W::VALUE;
    d.ammo_type = 0x10002;  // only the low 16 bits travel
    d.value = 0xDEADBEEF;
    const Bytes bytes = pack_with_guid(d);
    // Header ends aligned at 28: u16 ammo at 28, u32 value at 30, padding to 36.
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(bytes[28], 0x02);
    EXPECT_EQ(bytes[29], 0x00);
    EXPECT_EQ(u32_at(bytes, 30), 0xDEADBEEFu);

    auto back = unpack_with_guid(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ammo_type, 2u);
    EXPECT_EQ(back->value, 0xDEADBEEFu);
    EXPECT_EQ(back->stack_size, std::nullopt);
}

TEST(ProtocolWeenieDescription, SecondHeaderOnlyWhenAnnounced) {
    PublicWeenieDescription d = basic(1);
    d.weenie_flags2 = W2::COOLDOWN | W2::PET_OWNER;
    d.cooldown = 5;
    d.pet_owner = Guid{9};
    // Without INCLUDES_SECOND_HEADER neither the word nor its fields are written.
    EXPECT_EQ(pack_with_guid(d), pack_with_guid(basic(1)));
    auto back = unpack_with_guid(pack_with_guid(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->weenie_flags2, W2{});
    EXPECT_EQ(back->cooldown, std::nullopt);
    EXPECT_EQ(back->pet_owner, std::nullopt);

    d.obj_desc_flags = ObjectDescriptionFlag::INCLUDES_SECOND_HEADER;
    const Bytes bytes = pack_with_guid(d);
    ASSERT_EQ(bytes.size(), 28u + 4 + 4 + 4);
    EXPECT_EQ(u32_at(bytes, 28), 0xAu);  // the second header word
    EXPECT_EQ(u32_at(bytes, 32), 5u);
    EXPECT_EQ(u32_at(bytes, 36), 9u);
    EXPECT_EQ(unpack_with_guid(bytes), d);
}

TEST(ProtocolWeenieDescription, EveryFieldRoundTripsInWireOrder) {
    PublicWeenieDescription d = basic(0x12345);
    d.weenie_flags = W::from_bits(0xFFFFFFFF);
    d.obj_desc_flags = ObjectDescriptionFlag::INCLUDES_SECOND_HEADER | ObjectDescriptionFlag::VENDOR;
    d.weenie_flags2 = W2::ICON_UNDERLAY | W2::COOLDOWN | W2::COOLDOWN_DURATION | W2::PET_OWNER;
    HouseRestrictionsData house;
    house.version = 1;
    house.open_house = true;
    house.bucket_count = 8;
    house.entries = {{1, 2}};
    d.house_restrictions = house;
    d.plural_name = "abcs";
    d.items_capacity = 102;
    d.containers_capacity = 7;
    d.value = 1000;
    d.usable = 1;
    d.use_radius = 2.5f;
    d.monarch = Guid{0x50000002};
    d.ui_effects = 4;
    d.ammo_type = 2;
    d.combat_use = 3;
    d.structure = 10;
    d.max_structure = 20;
    d.stack_size = 30;
    d.max_stack_size = 100;
    d.container_id = Guid{0x50000003};
    d.wielder_id = Guid{0x50000004};
    d.valid_locations = 0x200000;
    d.currently_wielded_location = 0x200000;
    d.priority = 5;
    d.target_type = 6;
    d.radar_blip_color = 8;
    d.burden = 500;
    d.spell = 0x1234;
    d.radar_behavior = 2;
    d.workmanship = 7.5f;
    d.house_owner = Guid{0x50000005};
    d.pscript = 0x33;
    d.hook_type = 1;
    d.hook_item_types = 2;
    d.icon_overlay = 0x06001234;
    d.material_type = 9;
    d.icon_underlay = 0x06009876;
    d.cooldown = 11;
    d.cooldown_duration = 1.25;
    d.pet_owner = Guid{0x50000006};

    // The wire order, written out independently of the record's field list.
    Bytes expected;
    Writer w(expected);
    w.scalar<std::uint32_t>(0x80000001);
    w.scalar<std::uint32_t>(0xFFFFFFFF);
    write_string16(w, "abc");
    w.scalar<std::uint16_t>(0x8001);  // 0x12345 in the long class-id form
    w.scalar<std::uint16_t>(0x2345);
    w.scalar<std::uint16_t>(0x0010);
    w.scalar<std::uint32_t>(0x80);
    w.scalar<std::uint32_t>(d.obj_desc_flags.bits());
    w.align4();
    w.scalar<std::uint32_t>(0xF);
    write_string16(w, "abcs");
    w.scalar<std::uint8_t>(102);
    w.scalar<std::uint8_t>(7);
    w.scalar<std::uint16_t>(2);
    w.scalar<std::uint32_t>(1000);
    w.scalar<std::uint32_t>(1);
    w.scalar(2.5f);
    w.scalar<std::uint32_t>(6);  // target type before UI effects
    w.scalar<std::uint32_t>(4);
    w.scalar<std::uint8_t>(3);
    for (std::uint16_t v : {10, 20, 30, 100}) w.scalar(v);
    for (std::uint32_t v : {0x50000003u, 0x50000004u, 0x200000u, 0x200000u, 5u}) w.scalar(v);
    w.scalar<std::uint8_t>(8);  // radar blip colour, radar behaviour, pscript, workmanship
    w.scalar<std::uint8_t>(2);
    w.scalar<std::uint16_t>(0x33);
    w.scalar(7.5f);
    w.scalar<std::uint16_t>(500);  // burden, spell
    w.scalar<std::uint16_t>(0x1234);
    w.scalar<std::uint32_t>(0x50000005);  // house owner, then its restrictions
    w.write(house);
    w.scalar<std::uint32_t>(2);           // hook item types
    w.scalar<std::uint32_t>(0x50000002);  // monarch
    w.scalar<std::uint16_t>(1);           // hook type
    w.scalar<std::uint16_t>(0x1234);      // overlay, underlay
    w.scalar<std::uint16_t>(0x8000);
    w.scalar<std::uint16_t>(0x9876);
    w.scalar<std::uint32_t>(9);  // material
    w.scalar<std::uint32_t>(11);
    w.scalar(1.25);
    w.scalar<std::uint32_t>(0x50000006);
    w.align4();

    const Bytes bytes = pack_with_guid(d);
    EXPECT_EQ(bytes, expected);
    std::size_t end = 0;
    EXPECT_EQ(unpack_with_guid(bytes, &end), d);
    EXPECT_EQ(end, bytes.size());
    EXPECT_EQ(bytes.size() % 4, 0u);

    // Each truncation yields nothing and leaves the cursor just after the guid.
    for (std::size_t n = 4; n < bytes.size() - 3; ++n) {
        Reader r{std::span<const std::uint8_t>(bytes).first(n)};
        r.read<Guid>();
        const bool ok = PublicWeenieDescription::unpack_fields(r, d.guid).has_value();
        ASSERT_FALSE(ok) << n;
        ASSERT_EQ(r.cursor(), 4u) << n;
    }

    // Decoded over this record where it lives, a bare one leaves nothing of it behind.
    PublicWeenieDescription reused = d;
    const Bytes bare = pack_with_guid(basic(7));
    Reader r(bare);
    r.read<Guid>();
    ASSERT_TRUE(PublicWeenieDescription::unpack_fields_into(r, Guid{0x80000001}, reused));
    EXPECT_EQ(reused, basic(7));
}

TEST(ProtocolWeenieDescription, NarrowValuesKeepTheirLowBits) {
    PublicWeenieDescription d = basic(1);
    d.weenie_flags = W::ITEMS_CAPACITY | W::BURDEN;
    d.items_capacity = 0x1FF;
    d.burden = 0x12345;
    auto back = unpack_with_guid(pack_with_guid(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items_capacity, 0xFFu);
    EXPECT_EQ(back->burden, 0x2345u);
}

TEST(ProtocolHouseRestrictions, VersionsAndBucketCodes) {
    HouseRestrictionsData open;
    open.version = 1;
    const Bytes open_bytes = to_bytes(open);
    EXPECT_EQ(open_bytes, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
    Reader r(open_bytes);
    auto back = r.read<HouseRestrictionsData>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->open_house, true);
    EXPECT_EQ(back->bucket_count, 0u);
    EXPECT_EQ(back->bitmask, std::nullopt);

    // Above 0xFFFF: bitmask and monarch follow; the bucket code is trailing zeros + 1.
    HouseRestrictionsData owned;
    owned.version = 0x10000;
    owned.bitmask = 3;
    owned.monarch_id = Guid{0x50000001};
    owned.bucket_count = 8;
    owned.entries = {{5, 6}, {1, 2}};  // kept in stored order
    const Bytes owned_bytes = to_bytes(owned);
    EXPECT_EQ(u32_at(owned_bytes, 12), 2u | 4u << 24);
    Reader o(owned_bytes);
    EXPECT_EQ(o.read<HouseRestrictionsData>(), owned);

    // From 0x10000002 on the top byte is no code: ignored on reading, 0 on writing.
    Bytes late{0x02, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 5, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    Reader l(late);
    auto late_back = l.read<HouseRestrictionsData>();
    ASSERT_TRUE(late_back);
    EXPECT_EQ(late_back->entries.size(), 2u);
    EXPECT_EQ(late_back->bucket_count, 0u);
    EXPECT_EQ(late_back->open_house, std::nullopt);
    late_back->bucket_count = 16;
    EXPECT_EQ(u32_at(to_bytes(*late_back), 12), 2u);

    // A count the remaining bytes cannot hold fails before any entry is read.
    late.resize(late.size() - 1);
    Reader s(late);
    EXPECT_EQ(s.read<HouseRestrictionsData>(), std::nullopt);
    EXPECT_EQ(s.cursor(), 0u);
}

}  // namespace
}  // namespace vornacle_protocol
