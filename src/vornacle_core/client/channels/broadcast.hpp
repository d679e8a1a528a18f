// A bounded broadcast channel: one sending end, any number of receiving ends, each of
// which sees every value sent after it subscribed, in order. Sending never blocks: the
// channel keeps a value until every receiver has read it, at most the `capacity` most
// recent ones, and a receiver that falls further behind learns on its next receive how
// many it missed. Receiving never blocks either. Both ends may be used from different
// threads. Storage grows with the unread backlog, so an idle channel costs next to nothing.
//
//     auto sender = BroadcastSender<Event>(4096);
//     auto receiver = sender.subscribe();
//     sender.send(event);                       // false (event dropped) without receivers
//     auto got = receiver.try_recv();           // a value, Lagged{n}, Empty or Closed
#pragma once

#include <algorithm>
#include <atomic>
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

// The values some receiver has still to read, numbers [oldest, next); value n lives in
// ring[n % ring.size()]. The ring doubles as the backlog needs, up to the capacity.
template <class T>
struct Backlog {
    struct Slot {
        std::optional<T> value;
        std::size_t unread = 0;  // receivers that have still to read it
    };

    explicit Backlog(std::size_t capacity) : capacity(capacity) {}

    Slot& slot(std::uint64_t n) { return ring[n % ring.size()]; }

    void push(T value) {
        if (next - oldest == ring.size()) {
            if (ring.size() < capacity) {
                grow();
            } else {
                slot(oldest).value.reset();  // the slowest receivers will learn they lagged
                ++oldest;
                drop_read();
            }
        }
        Slot& s = slot(next);
        s.value = std::move(value);
        s.unread = receivers;
        ++next;
    }

    // Called when a receiver is done with value n.
    void mark_read(std::uint64_t n) {
        --slot(n).unread;
        drop_read();
    }

    // Lets go of the oldest values while everyone has read them.
    void drop_read() {
        while (oldest < next && slot(oldest).unread == 0) {
            slot(oldest).value.reset();
            ++oldest;
        }
    }

    void grow() {
        std::vector<Slot> bigger(std::min(capacity, std::max<std::size_t>(16, ring.size() * 2)));
        for (std::uint64_t n = oldest; n < next; ++n) bigger[n % bigger.size()] = std::move(slot(n));
        ring = std::move(bigger);
    }

    std::mutex mutex;
    const std::size_t capacity;
    std::vector<Slot> ring;
    std::uint64_t oldest = 0;
    std::uint64_t next = 0;
    std::atomic<std::size_t> receivers = 0;  // changed under the mutex; read without it too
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

    // The next value (a copy; the last receiver to read it takes it), or why there is
    // none: the receiver lagged (it then continues with the oldest value still held),
    // nothing is waiting, or the sender is gone and everything it sent has been read.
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
        auto& slot = shared_->slot(position_);
        RecvResult<T> value = slot.unread == 1 ? std::move(*slot.value) : *slot.value;
        shared_->mark_read(position_++);
        return value;
    }

private:
    template <class>
    friend class BroadcastSender;

    BroadcastReceiver(std::shared_ptr<broadcast_detail::Backlog<T>> shared, std::uint64_t position)
        : shared_(std::move(shared)), position_(position) {}

    void release() {
        if (!shared_) return;
        std::lock_guard lock(shared_->mutex);
        --shared_->receivers;
        for (std::uint64_t n = std::max(position_, shared_->oldest); n < shared_->next; ++n) shared_->mark_read(n);
    }

    std::shared_ptr<broadcast_detail::Backlog<T>> shared_;
    std::uint64_t position_ = 0;
};

template <class T>
class BroadcastSender {
public:
    explicit BroadcastSender(std::size_t capacity)
        : shared_(std::make_shared<broadcast_detail::Backlog<T>>(capacity)) {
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
        shared_->push(std::move(value));
        return true;
    }

    std::size_t receiver_count() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->receivers;
    }
    // Whether anyone listens, without taking the lock, so that a sender can skip building a
    // value nobody would receive. A receiver subscribing meanwhile sees later values only.
    bool has_receivers() const { return shared_->receivers.load(std::memory_order_relaxed) != 0; }
    std::size_t capacity() const { return shared_->capacity; }

private:
    void close() {
        if (!shared_) return;
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
    }

    std::shared_ptr<broadcast_detail::Backlog<T>> shared_;
};

}  // namespace vornacle_core::client
