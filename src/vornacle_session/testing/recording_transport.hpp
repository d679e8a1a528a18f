// Test transport that records every datagram sent and can be told to fail.
#pragma once

#include <memory>
#include <vector>

#include "vornacle_session/transport.hpp"

namespace vornacle_session::testing {

struct SentDatagram {
    std::vector<std::uint8_t> bytes;
    SocketAddress address;
};

class RecordingTransport final : public Transport {
public:
    explicit RecordingTransport(std::shared_ptr<std::vector<SentDatagram>> sent) : sent_(std::move(sent)) {}
    bool fail_sends = false;

    asio::awaitable<Result<std::size_t>> send_to(std::span<const std::uint8_t> datagram, SocketAddress address) override;
    asio::awaitable<Result<std::pair<std::size_t, SocketAddress>>> recv_from(std::span<std::uint8_t>) override;

private:
    std::shared_ptr<std::vector<SentDatagram>> sent_;
};

}  // namespace vornacle_session::testing
