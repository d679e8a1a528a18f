/*
 * Exercises the property handler on a small world holding the player and a sword at one position
 * in kCell. The fixture clears the event list before each message, so every expectation sees only
 * what that one message produced. The tests cover the player's level, the combat mode mapping,
 * unknown keys and targets, stack size, moving an object into a container, and vendor items that
 * are not world entities.
 */
#include "vornacle_world/handlers/properties.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vornacle_world/testing/shared.hpp"

#include "vornacle_world/world_state.hpp"

namespace vornacle_world {
namespace {

namespace proto = vornacle_protocol;
using Message = proto::GameMessage;
using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyUpdate;

using vornacle_world::testing::kPlayer;
constexpr Guid kSword{0x80000020};
using vornacle_world::testing::kCell;

using vornacle_world::testing::kinds;

// Builds any update record. The value parameter takes the record's own value type through
// decltype, so one helper serves the int, int64, string and instance-id updates alike.
template <class Record>
Record update(Guid guid, std::uint32_t key, decltype(Record::value) value) {
    Record r;
    r.guid = guid;
    r.property = key;
    r.value = value;
    return r;
}

// Fixture world: the player guid is set before both entities are added, and both are placed at the
// same position in kCell.
struct PropertiesWorld {
    WorldState world = WorldState::synthetic();
    WorldEvents events;

    PropertiesWorld() {
        world.player.guid = kPlayer;
        for (Guid guid : {kPlayer, kSword}) {
            Entity e;
            e.guid = guid;
            e.position = {kCell, {10, 10, 0}, {1, 0, 0, 0}};
            world.add_entity(e);
        }
    }
    // Clears earlier events first, then returns whether the handler accepted the message.
    bool handle(Message message) {
        events.clear();
        return handlers::properties::handle_message(world, message, events);
    }
};

// The private form carries an empty guid and still lands on the player. Key 25 is the one the
// expected event reports as Level, and PlayerLevelInfoUpdated comes before the PropertiesUpdated
// event.
TEST(WorldPropertiesHandler, LevelOfThePlayerReportsLevelInfoFirst) {
    PropertiesWorld w;
    EXPECT_TRUE(w.handle(Message{Message::PrivateUpdatePropertyInt{{update<proto::UpdatePropertyInt>({}, 25, 12)}}}));
    ASSERT_GE(w.events.size(), 2u);
    EXPECT_EQ(w.events.front().kind_name(), "PlayerLevelInfoUpdated");
    EXPECT_EQ(w.events.back(), (WorldEvent{WorldEvent::PropertiesUpdated{
                                   kPlayer, {PropertyUpdate{PropertyUpdate::Int{PropertyInt::Level, 12}}}}}));
    EXPECT_EQ(w.world.player_int_property(25), 12);

    // The public form naming the player changes the level to 13 without producing
    // PlayerLevelInfoUpdated.
    EXPECT_TRUE(w.handle(Message{Message::PublicUpdatePropertyInt{{update<proto::UpdatePropertyInt>(kPlayer, 25, 13)}}}));
    for (const auto& e : w.events) EXPECT_NE(e.kind_name(), "PlayerLevelInfoUpdated");

    // Another object's level is only stored and reported.
    EXPECT_TRUE(w.handle(Message{Message::PublicUpdatePropertyInt{{update<proto::UpdatePropertyInt>(kSword, 25, 3)}}}));
    EXPECT_EQ(kinds(w.events), (std::vector<std::string>{"PropertiesUpdated"}));
}

TEST(WorldPropertiesHandler, CombatModeMapsToTheFourModes) {
    struct Case {
        std::int32_t value;
        std::uint32_t mode;
    };
    // Values 0, 1, 2, 4 and 8 map to themselves, while 3, 5, 9 and -1 all fall back to 1.
    for (auto [value, mode] : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 1}, Case{4, 4}, Case{5, 1}, Case{8, 8},
                               Case{9, 1}, Case{-1, 1}}) {
        EXPECT_EQ(handlers::properties::combat_mode_of(value), mode) << value;
    }
    PropertiesWorld w;
    // Key 40 set to 3 on the player puts CombatModeUpdated first, carrying the fallback mode 1
    // that combat_mode_of gives for 3.
    w.handle(Message{Message::PublicUpdatePropertyInt{{update<proto::UpdatePropertyInt>(kPlayer, 40, 3)}}});
    EXPECT_EQ(w.events.front(), (WorldEvent{WorldEvent::CombatModeUpdated{1}}));
}

TEST(WorldPropertiesHandler, UnknownKeysAreReportedButNeverStored) {
    PropertiesWorld w;
    // Key 9 is unknown to the int64 map, so it is reported as UnknownInt64 with its raw key and
    // value, and the player's int64s stay empty.
    EXPECT_TRUE(w.handle(Message{Message::PrivateUpdatePropertyInt64{{update<proto::UpdatePropertyInt64>({}, 9, 77)}}}));
    EXPECT_EQ(w.events, (WorldEvents{WorldEvent{WorldEvent::PropertiesUpdated{
                            kPlayer, {PropertyUpdate{PropertyUpdate::UnknownInt64{9, 77}}}}}}));
    EXPECT_TRUE(w.world.entities.get(kPlayer)->properties.int64s.empty());

    // A target nobody knows changes nothing and is still reported.
    EXPECT_TRUE(w.handle(Message{Message::PublicUpdatePropertyString{
        {update<proto::UpdatePropertyString>(Guid{0x1234}, 1, "Ghost")}}}));
    EXPECT_EQ(kinds(w.events), (std::vector<std::string>{"PropertiesUpdated"}));
}

TEST(WorldPropertiesHandler, StackSizeOfAKnownObject) {
    PropertiesWorld w;
    // An unknown target makes the handler decline and append nothing, unlike the property updates,
    // which accept unknown guids.
    EXPECT_FALSE(w.handle(Message{Message::SetStackSize{{1, Guid{0x1234}, 5, 100}}}));
    EXPECT_TRUE(w.events.empty());
    EXPECT_TRUE(w.handle(Message{Message::SetStackSize{{1, kSword, 5, 100}}}));
    // A known object gets one PropertiesUpdated carrying both values, StackSize first and Value
    // second.
    EXPECT_EQ(w.events, (WorldEvents{WorldEvent{WorldEvent::PropertiesUpdated{
                            kSword,
                            {PropertyUpdate{PropertyUpdate::Int{PropertyInt::StackSize, 5}},
                             PropertyUpdate{PropertyUpdate::Int{PropertyInt::Value, 100}}}}}}));
}

TEST(WorldPropertiesHandler, ContainerUpdateTakesAnObjectOutOfTheWorld) {
    PropertiesWorld w;
    // Key 2, naming the player as the holder, moves the sword out of the world.
    EXPECT_TRUE(w.handle(Message{Message::PublicUpdatePropertyInstanceId{
        {update<proto::UpdatePropertyInstanceId>(kSword, 2, kPlayer)}}}));
    // The order is checked: body removal, then the position change, then the property report.
    // Afterwards the position's landblock is 0 and the sword is in the player's inventory.
    EXPECT_EQ(kinds(w.events),
              (std::vector<std::string>{"RuntimeBodyRemoved", "EntityPositionUpdated", "PropertiesUpdated"}));
    EXPECT_EQ(w.world.entities.get(kSword)->position.landblock_id, 0u);
    EXPECT_TRUE(w.world.player.inventory.contains(kSword));
}

// Guid 0x9000 is not a world entity, only a vendor item. The update still reaches that item's own
// properties and reads back as Value 250.
TEST(WorldPropertiesHandler, VendorItemsTakeUpdatesForUnknownObjects) {
    PropertiesWorld w;
    VendorState vendor;
    CoreVendorItem item;
    item.guid = Guid{0x9000};
    vendor.items.push_back(item);
    w.world.vendor = vendor;
    w.handle(Message{Message::PublicUpdatePropertyInt{{update<proto::UpdatePropertyInt>(Guid{0x9000}, 19, 250)}}});
    EXPECT_EQ(w.world.vendor->items[0].properties.get_int_prop(PropertyInt::Value), 250);
}

}  // namespace
}  // namespace vornacle_world
