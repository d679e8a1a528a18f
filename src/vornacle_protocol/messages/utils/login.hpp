// The login request payload: the body of the first packet a client sends (flag
// 0x10000), carrying the client version, the account name and the password.
#pragma once

#include <cstdint>
#include <string_view>

#include "vornacle_protocol/codec.hpp"

namespace vornacle_protocol {

// The payload in a buffer of its own, so its strings align to its first byte.
// `sequence` is the sequence number of the packet that carries it. The password
// travels as given, without re-encoding.
Bytes build_login_payload(std::string_view account, std::string_view password, std::uint32_t sequence,
                          std::string_view version);

}  // namespace vornacle_protocol
