// Applying an identification response to what it describes: a known world object or an
// item of the vendor being browsed.
#pragma once

#include "vornacle_protocol/messages/object/identify.hpp"
#include "vornacle_world/entity.hpp"
#include "vornacle_world/vendor.hpp"

namespace vornacle_world::identify {

// A failed identification changes nothing and answers false. A successful one merges the
// response's properties in and replaces each section its flags name; true.
bool apply_identify_response(Entity& target, const vornacle_protocol::IdentifyObjectResponseEventData& response);
bool apply_identify_response(CoreVendorItem& target,
                             const vornacle_protocol::IdentifyObjectResponseEventData& response);

}  // namespace vornacle_world::identify
