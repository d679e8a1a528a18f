/*
 * Copies a server object description into an object's property maps, choosing the map from each
 * key's type through the store overloads. hydrate_from_odd applies the public weenie part, then
 * the physics state, then the physics fields, and later writes win. When both are present,
 * parent_id replaces wielder_id under Wielder and default_script_id replaces pscript under
 * PhysicsScript. Absent optional fields are skipped rather than erased, description flags only
 * ever write true, and physics state flags write true or false on every call.
 */
#include "vornacle_world/hydration.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

#include "vornacle_common/numeric.hpp"

namespace vornacle_world {
namespace {

using vornacle_common::Guid;
using vornacle_common::ObjectDescriptionFlag;
using vornacle_common::PhysicsState;
using vornacle_common::PropertyBool;
using vornacle_common::PropertyDataId;
using vornacle_common::PropertyFloat;
using vornacle_common::PropertyInstanceId;
using vornacle_common::PropertyInt;
using vornacle_common::PropertyString;
using vornacle_common::WorldObjectProperties;
using vornacle_protocol::ObjectDescriptionData;
using vornacle_protocol::PublicWeenieDescription;

// How a wire value is stored, chosen by the map its key belongs to.
void store(WorldObjectProperties& p, PropertyInt key, std::uint32_t value) {
    // The unsigned wire value is converted modulo 2^32, so 0xFFFFFFFF is stored as -1.
    p.ints.insert_or_assign(key, static_cast<std::int32_t>(value));
}
// Workmanship travels as a float but is kept as an integer: truncated, saturated, NaN as 0.
void store(WorldObjectProperties& p, PropertyInt key, float value) {
    p.ints.insert_or_assign(key, vornacle_common::saturating_cast<std::int32_t>(value));
}
void store(WorldObjectProperties& p, PropertyFloat key, double value) { p.floats.insert_or_assign(key, value); }
void store(WorldObjectProperties& p, PropertyDataId key, std::uint32_t value) {
    // Data ids are kept in the dids map wrapped as Guid values; instance ids already arrive as
    // Guid.
    p.dids.insert_or_assign(key, Guid{value});
}
void store(WorldObjectProperties& p, PropertyInstanceId key, Guid value) { p.iids.insert_or_assign(key, value); }

// One optional field of a description record and the key it is stored under.
template <class Record, class T, class Key>
struct Field {
    // A pointer to an optional member. T is deduced from it, so overload resolution of store sees
    // the field's own value type together with the key's type.
    std::optional<T> Record::*member;
    // The key's type selects which map receives the value.
    Key key;
};

// Expands a tuple of Field entries with a comma fold, visiting them in tuple order, so a later
// field that shares a key overwrites an earlier one.
template <class Record, class Fields>
void store_present(WorldObjectProperties& p, const Record& record, const Fields& fields) {
    // Each present optional is dereferenced and stored. An empty one yields void() and leaves the
    // map untouched, keeping any older value.
    std::apply(
        [&](const auto&... field) {
            ((record.*field.member ? store(p, field.key, *(record.*field.member)) : void()), ...);
        },
        fields);
}

using Pwd = PublicWeenieDescription;
using Odd = ObjectDescriptionData;

// Each set flag stores true under its key; a clear flag stores nothing.
constexpr std::array<std::pair<ObjectDescriptionFlag::Flag, PropertyBool>, 11> kDescriptionFlagBools{{
    {ObjectDescriptionFlag::STUCK, PropertyBool::Stuck},
    {ObjectDescriptionFlag::ATTACKABLE, PropertyBool::Attackable},
    {ObjectDescriptionFlag::PLAYER_KILLER, PropertyBool::PkKiller},
    {ObjectDescriptionFlag::HIDDEN_ADMIN, PropertyBool::HiddenAdmin},
    {ObjectDescriptionFlag::UI_HIDDEN, PropertyBool::UiHidden},
    {ObjectDescriptionFlag::VENDOR, PropertyBool::VendorService},
    {ObjectDescriptionFlag::ADMIN, PropertyBool::IsAdmin},
    {ObjectDescriptionFlag::REQUIRES_PACK_SLOT, PropertyBool::RequiresBackpackSlot},
    {ObjectDescriptionFlag::RETAINED, PropertyBool::Retained},
    {ObjectDescriptionFlag::WIELD_ON_USE, PropertyBool::WieldOnUse},
    {ObjectDescriptionFlag::INSCRIBABLE, PropertyBool::Inscribable},
}};

// In writing order.
constexpr std::tuple kWeenieFields{
    Field{&Pwd::items_capacity, PropertyInt::ItemsCapacity},
    Field{&Pwd::containers_capacity, PropertyInt::ContainersCapacity},
    Field{&Pwd::value, PropertyInt::Value},
    Field{&Pwd::usable, PropertyInt::ItemUseable},
    Field{&Pwd::use_radius, PropertyFloat::UseRadius},
    Field{&Pwd::monarch, PropertyInstanceId::Monarch},
    Field{&Pwd::ui_effects, PropertyInt::UiEffects},
    Field{&Pwd::ammo_type, PropertyInt::AmmoType},
    Field{&Pwd::combat_use, PropertyInt::CombatUse},
    Field{&Pwd::structure, PropertyInt::Structure},
    Field{&Pwd::max_structure, PropertyInt::MaxStructure},
    Field{&Pwd::stack_size, PropertyInt::StackSize},
    Field{&Pwd::max_stack_size, PropertyInt::MaxStackSize},
    Field{&Pwd::container_id, PropertyInstanceId::Container},
    Field{&Pwd::wielder_id, PropertyInstanceId::Wielder},
    Field{&Pwd::valid_locations, PropertyInt::ValidLocations},
    Field{&Pwd::currently_wielded_location, PropertyInt::CurrentWieldedLocation},
    Field{&Pwd::priority, PropertyInt::ClothingPriority},
    Field{&Pwd::target_type, PropertyInt::TargetType},
    Field{&Pwd::radar_blip_color, PropertyInt::RadarBlipColor},
    Field{&Pwd::burden, PropertyInt::EncumbranceVal},
    Field{&Pwd::spell, PropertyDataId::Spell},
    Field{&Pwd::radar_behavior, PropertyInt::ShowableOnRadar},
    Field{&Pwd::workmanship, PropertyInt::ItemWorkmanship},
    Field{&Pwd::house_owner, PropertyInstanceId::HouseOwner},
    Field{&Pwd::pscript, PropertyDataId::PhysicsScript},
    Field{&Pwd::hook_type, PropertyInt::HookType},
    Field{&Pwd::hook_item_types, PropertyInt::HookItemType},
    Field{&Pwd::icon_overlay, PropertyDataId::IconOverlay},
    Field{&Pwd::material_type, PropertyInt::MaterialType},
    Field{&Pwd::icon_underlay, PropertyDataId::IconUnderlay},
    Field{&Pwd::cooldown, PropertyInt::SharedCooldown},
    Field{&Pwd::cooldown_duration, PropertyFloat::CooldownDuration},
    Field{&Pwd::pet_owner, PropertyInstanceId::PetOwner},
};

// In writing order, after the weenie fields and the physics state.
constexpr std::tuple kPhysicsFields{
    Field{&Odd::mtable_id, PropertyDataId::MotionTable},
    Field{&Odd::stable_id, PropertyDataId::SoundTable},
    Field{&Odd::petable_id, PropertyDataId::PhysicsEffectTable},
    Field{&Odd::csetup_id, PropertyDataId::Setup},
    Field{&Odd::parent_id, PropertyInstanceId::Wielder},
    Field{&Odd::parent_loc, PropertyInt::ParentLocation},
    Field{&Odd::obj_scale, PropertyFloat::DefaultScale},
    Field{&Odd::friction, PropertyFloat::Friction},
    Field{&Odd::elasticity, PropertyFloat::Elasticity},
    Field{&Odd::translucency, PropertyFloat::Translucency},
    Field{&Odd::default_script_id, PropertyDataId::PhysicsScript},
    Field{&Odd::default_script_intensity, PropertyFloat::PhysicsScriptIntensity},
};

// Every one written on every call, true or false, in this order.
constexpr std::array<std::pair<PhysicsState::Flag, PropertyBool>, 12> kPhysicsStateBools{{
    {PhysicsState::ETHEREAL, PropertyBool::Ethereal},
    {PhysicsState::REPORT_COLLISIONS, PropertyBool::ReportCollisions},
    {PhysicsState::IGNORE_COLLISIONS, PropertyBool::IgnoreCollisions},
    {PhysicsState::NO_DRAW, PropertyBool::NoDraw},
    {PhysicsState::GRAVITY, PropertyBool::GravityStatus},
    {PhysicsState::LIGHTING_ON, PropertyBool::LightsStatus},
    {PhysicsState::SCRIPTED_COLLISION, PropertyBool::ScriptedCollision},
    {PhysicsState::INELASTIC, PropertyBool::Inelastic},
    {PhysicsState::REPORT_COLLISIONS_AS_ENVIRONMENT, PropertyBool::ReportCollisionsAsEnvironment},
    {PhysicsState::EDGE_SLIDE, PropertyBool::AllowEdgeSlide},
    {PhysicsState::FROZEN, PropertyBool::IsFrozen},
    {PhysicsState::HIDDEN, PropertyBool::Visibility},
}};

}  // namespace

// Nothing is cleared first, so on an object that already has properties this updates them in
// place.
void hydrate_from_odd(WorldObjectProperties& properties, const ObjectDescriptionData& description) {
    // A new object's flags fill its table at once: grown to size in one step, not by doubling.
    if (properties.bools.empty()) {
        // Counts how many of the 11 description flags are set, since only those will be written,
        // as true.
        const auto set = std::ranges::count_if(kDescriptionFlagBools, [&](const auto& flag_key) {
            return description.public_weenie_desc.obj_desc_flags.contains(flag_key.first);
        });
        // Reserves the set flags plus the 12 physics bools written on every call: for example, 3
        // set flags reserve 15 entries. The two key sets do not overlap, so on a fresh object this
        // is exactly the size the bools map reaches.
        properties.bools.reserve(static_cast<std::size_t>(set) + kPhysicsStateBools.size());
    }
    // Order matters here: the physics fields come last, so their shared keys override the weenie
    // fields.
    hydrate_from_pwd(properties, description.public_weenie_desc);
    hydrate_from_physics_state(properties, description.physics_state);
    store_present(properties, description, kPhysicsFields);
}

void hydrate_from_pwd(WorldObjectProperties& properties, const PublicWeenieDescription& description) {
    // Only set flags are written, so a flag cleared since an earlier description leaves its old
    // true in place.
    for (auto [flag, key] : kDescriptionFlagBools) {
        if (description.obj_desc_flags.contains(flag)) properties.bools.insert_or_assign(key, true);
    }
    // Names are written only when sent, so an absent name keeps the stored one.
    if (description.name) properties.strings.insert_or_assign(PropertyString::Name, *description.name);
    if (description.plural_name) properties.strings.insert_or_assign(PropertyString::PluralName, *description.plural_name);
    store_present(properties, description, kWeenieFields);
}

void hydrate_from_physics_state(WorldObjectProperties& properties, PhysicsState physics_state) {
    // The raw state bits are kept too, converted to int32 modulo 2^32, so a set top bit reads as
    // negative.
    properties.ints.insert_or_assign(PropertyInt::PhysicsState, static_cast<std::int32_t>(physics_state.bits()));
    // Every flag is written, so a bit cleared since the last call turns its key false.
    for (auto [flag, key] : kPhysicsStateBools) properties.bools.insert_or_assign(key, physics_state.contains(flag));
    // Cloaking is kept under CloakStatus as the integer 1 or 0, not as a bool.
    properties.ints.insert_or_assign(PropertyInt::CloakStatus, physics_state.contains(PhysicsState::CLOAKED) ? 1 : 0);
}

}  // namespace vornacle_world
