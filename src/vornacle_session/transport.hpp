// Transport: the session's datagram interface, and MockTransport, which sends into
// nowhere (successfully) and never receives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include <asio/awaitable.hpp>
#include <asio/ip/udp.hpp>

#include "vornacle_common/error.hpp"

namespace vornacle_session {

using vornacle_common::Error;
using vornacle_common::Result;
using SocketAddress = asio::ip::udp::endpoint;

class Transport {
public:
    virtual ~Transport() = default;

    // Sends one datagram; yields the byte count the transport reports.
    virtual asio::awaitable<Result<std::size_t>> send_to(std::span<const std::uint8_t> datagram,
                                                         SocketAddress address) = 0;
    // Receives one datagram into `buffer`; yields its length and sender.
    virtual asio::awaitable<Result<std::pair<std::size_t, SocketAddress>>> recv_from(std::span<std::uint8_t> buffer) = 0;
};

class MockTransport final : public Transport {
public:
    asio::awaitable<Result<std::size_t>> send_to(std::span<const std::uint8_t> datagram, SocketAddress address) override;
    asio::awaitable<Result<std::pair<std::size_t, SocketAddress>>> recv_from(std::span<std::uint8_t> buffer) override;
};

}  // namespace vornacle_session
