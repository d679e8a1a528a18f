/*
 * MockTransport reports every send as zero bytes sent without reading the datagram, and fails
 * every receive with an error.
 */
#include "vornacle_session/transport.hpp"

namespace vornacle_session {

asio::awaitable<Result<std::size_t>> MockTransport::send_to(std::span<const std::uint8_t>, SocketAddress) {
    co_return std::size_t{0};
}

asio::awaitable<Result<std::pair<std::size_t, SocketAddress>>> MockTransport::recv_from(std::span<std::uint8_t>) {
    co_return vornacle_common::fail("Mock transport");
}

}  // namespace vornacle_session
