// A bounded broadcast channel: one sending end, any number of receiving ends, each of
// which sees every value sent after it subscribed, in order. Sending never blocks: the
// channel keeps the `capacity` most recent values, and a receiver that falls further
// behind learns on its next receive how many it missed. Receiving never blocks either.
// Both ends may be used from different threads.
//
//     auto sender = BroadcastSender<Event>(4096);
//     auto receiver = sender.subscribe();
//     sender.send(event);                       // false (event dropped) without receivers
//     auto got = receiver.try_recv();           // a value, Lagged{n}, Empty or Closed
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace vornacle_core::client {

struct RecvLagged {
    std::uint64_t missed = 0;
    friend bool operator==(const RecvLagged&, const RecvLagged&) = default;
};
struct RecvEmpty {
    friend bool operator==(const RecvEmpty&, const RecvEmpty&) = default;
};
struct RecvClosed {
    friend bool operator==(const RecvClosed&, const RecvClosed&) = default;
};

template <class T>
using RecvResult = std::variant<T, RecvLagged, RecvEmpty, RecvClosed>;

namespace broadcast_detail {

// The ring of recent values. Value number n lives in slot n % capacity; the ring holds
// numbers [oldest, next).
template <class T>
struct Shared {
    explicit Shared(std::size_t capacity) : slots(capacity) {}

    std::mutex mutex;
    std::vector<std::optional<T>> slots;
    std::uint64_t oldest = 0;
    std::uint64_t next = 0;
    std::size_t receivers = 0;
    bool closed = false;
};

}  // namespace broadcast_detail

template <class T>
class BroadcastReceiver {
public:
    BroadcastReceiver(BroadcastReceiver&& other) noexcept
        : shared_(std::move(other.shared_)), position_(other.position_) {}
    BroadcastReceiver& operator=(BroadcastReceiver&& other) noexcept {
        if (this != &other) {
            release();
            shared_ = std::move(other.shared_);
            position_ = other.position_;
        }
        return *this;
    }
    BroadcastReceiver(const BroadcastReceiver&) = delete;
    BroadcastReceiver& operator=(const BroadcastReceiver&) = delete;
    ~BroadcastReceiver() { release(); }

    // The next value (a copy), or why there is none: the receiver lagged (it then
    // continues with the oldest value still held), nothing is waiting, or the sender is
    // gone and everything it sent has been read.
    RecvResult<T> try_recv() {
        std::lock_guard lock(shared_->mutex);
        if (position_ < shared_->oldest) {
            const std::uint64_t missed = shared_->oldest - position_;
            position_ = shared_->oldest;
            return RecvLagged{missed};
        }
        if (position_ == shared_->next) {
            if (shared_->closed) return RecvClosed{};
            return RecvEmpty{};
        }
        const auto& slot = shared_->slots[position_ % shared_->slots.size()];
        ++position_;
        return *slot;
    }

private:
    template <class>
    friend class BroadcastSender;

    BroadcastReceiver(std::shared_ptr<broadcast_detail::Shared<T>> shared, std::uint64_t position)
        : shared_(std::move(shared)), position_(position) {}

    void release() {
        if (!shared_) return;
        std::lock_guard lock(shared_->mutex);
        --shared_->receivers;
    }

    std::shared_ptr<broadcast_detail::Shared<T>> shared_;
    std::uint64_t position_ = 0;
};

template <class T>
class BroadcastSender {
public:
    explicit BroadcastSender(std::size_t capacity)
        : shared_(std::make_shared<broadcast_detail::Shared<T>>(capacity)) {
        assert(capacity > 0);
    }
    BroadcastSender(BroadcastSender&&) noexcept = default;
    BroadcastSender& operator=(BroadcastSender&& other) noexcept {
        if (this != &other) {
            close();
            shared_ = std::move(other.shared_);
        }
        return *this;
    }
    BroadcastSender(const BroadcastSender&) = delete;
    BroadcastSender& operator=(const BroadcastSender&) = delete;
    // Receivers see the channel closed once they have read what was sent.
    ~BroadcastSender() { close(); }

    // A receiver of every value sent from now on.
    BroadcastReceiver<T> subscribe() {
        std::lock_guard lock(shared_->mutex);
        ++shared_->receivers;
        return BroadcastReceiver<T>(shared_, shared_->next);
    }

    // Keeps the value for every current receiver, evicting the oldest when full; without
    // receivers the value is dropped and the send reports false.
    bool send(T value) {
        std::lock_guard lock(shared_->mutex);
        if (shared_->receivers == 0) return false;
        const std::size_t capacity = shared_->slots.size();
        shared_->slots[shared_->next % capacity] = std::move(value);
        ++shared_->next;
        if (shared_->next - shared_->oldest > capacity) shared_->oldest = shared_->next - capacity;
        return true;
    }

    std::size_t receiver_count() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->receivers;
    }
    std::size_t capacity() const { return shared_->slots.size(); }

private:
    void close() {
        if (!shared_) return;
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
    }

    std::shared_ptr<broadcast_detail::Shared<T>> shared_;
};

}  // namespace vornacle_core::client
