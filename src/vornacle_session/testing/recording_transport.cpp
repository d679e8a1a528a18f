/*
 * Appends each sent datagram to the list shared at construction, unless fail_sends is set; every
 * receive fails.
 */
#include "vornacle_session/testing/recording_transport.hpp"

namespace vornacle_session::testing {

asio::awaitable<Result<std::size_t>> RecordingTransport::send_to(std::span<const std::uint8_t> datagram,
                                                                 SocketAddress address) {
    if (fail_sends) co_return vornacle_common::fail("transport down");
    // Copies the bytes out of the span, because the caller's buffer need not outlive this call.
    sent_->push_back({{datagram.begin(), datagram.end()}, address});
    co_return datagram.size();
}

asio::awaitable<Result<std::pair<std::size_t, SocketAddress>>> RecordingTransport::recv_from(std::span<std::uint8_t>) {
    co_return vornacle_common::fail("Mock transport");
}

}  // namespace vornacle_session::testing
