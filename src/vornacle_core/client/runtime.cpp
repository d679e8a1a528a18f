/*
 * Implements ClientRuntime's constructor, the guard that lets one task drive a runtime at a time,
 * server-time sync, the keepalive decision and optional dumping of received payloads. Payloads are
 * dumped to files numbered from `message_dump_counter` inside `message_dump_dir`. Dumping does
 * nothing when no directory is set.
 */
#include "vornacle_core/client/runtime.hpp"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

namespace vornacle_core::client {

// `character_selection` starts holding only the account name; its other fields are empty.
ClientRuntime::ClientRuntime(vornacle_session::Session session, WorldState world, ViewEventSender view_events,
                             std::string account, std::optional<std::filesystem::path> message_dump_dir,
                             ClientState state)
    : session(std::move(session)),
      world(std::move(world)),
      state(std::move(state)),
      view_events(std::move(view_events)),
      message_dump_dir(std::move(message_dump_dir)),
      character_selection{std::move(account), {}, std::nullopt, std::nullopt} {}

// Keeps a reference to the runtime's `busy_` flag, which the destructor clears, so the guard's
// lifetime is the exclusive span. The check is an assert and disappears under NDEBUG.
ExclusiveRuntimeUse::ExclusiveRuntimeUse(ClientRuntime& runtime) : busy_(runtime.busy_) {
    assert(!busy_ && "a ClientRuntime is driven by one task at a time");
    busy_ = true;
}

ExclusiveRuntimeUse::~ExclusiveRuntimeUse() { busy_ = false; }

void ClientRuntime::sync_server_time(Instant now, double server_time) {
    // Each world event produced by updating the time sync is projected to the view.
    for (const WorldEvent& event : world.set_server_time_sync(server_time, now)) emit_world_view_projection(event);
}

bool ClientRuntime::should_send_keepalive_ping(Instant now) const {
    // Pings only while in the world, and only after strictly more than `kKeepaliveInterval` since
    // the last send.
    return state.is<ClientState::InWorld>() && now - session.last_send > kKeepaliveInterval;
}

namespace {

// Writes the whole file, replacing one of the same name; the system's error text on failure.
Result<void> write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // O_TRUNC replaces an existing file. The 0666 mode is further narrowed by the process umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return vornacle_common::fail(std::strerror(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A write interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is saved first because `close` may overwrite it.
            const int error = errno;
            ::close(fd);
            return vornacle_common::fail(std::strerror(error));
        }
        written += static_cast<std::size_t>(n);
    }
    // A failing `close` is reported as an error too, not ignored.
    if (::close(fd) != 0) return vornacle_common::fail(std::strerror(errno));
    return {};
}

}  // namespace

Result<void> ClientRuntime::dump_message(std::span<const std::uint8_t> payload) {
    if (!message_dump_dir) return {};
    // The counter is zero-padded to five digits, so 7 becomes 00007.bin; values above 99999 simply
    // widen the name.
    const std::filesystem::path path = *message_dump_dir / fmt::format("{:05}.bin", message_dump_counter);
    auto written = write_file(path, payload);
    if (!written) {
        return std::unexpected(
            std::move(written.error()).context(fmt::format("failed to write message dump {}", path.string())));
    }
    ++message_dump_counter;  // only on success: a failed name is tried again next time
    return {};
}

}  // namespace vornacle_core::client
