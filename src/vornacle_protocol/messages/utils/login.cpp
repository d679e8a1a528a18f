/*
 * Builds the login payload in a fresh buffer: the version, a u32 length word, two fixed words, the
 * packet sequence, the account, an empty string and the password.
 */
#include "vornacle_protocol/messages/utils/login.hpp"

namespace vornacle_protocol {

Bytes build_login_payload(std::string_view account, std::string_view password, std::uint32_t sequence,
                          std::string_view version) {
    Bytes out;
    Writer w(out);
    write_string16(w, version);
    const std::size_t rest_length_at = w.size();
    w.scalar(std::uint32_t{0});  // the length of what follows, patched below
    w.scalar(std::uint32_t{2});
    w.scalar(std::uint32_t{1});
    w.scalar(sequence);
    write_string16(w, account);
    write_string16(w, "");
    write_string32(w, password);
    // The length counts everything after the length word itself: 32 bytes for account abc and
    // password pw.
    w.patch_u32(rest_length_at, static_cast<std::uint32_t>(w.size() - (rest_length_at + 4)));
    return out;
}

}  // namespace vornacle_protocol
