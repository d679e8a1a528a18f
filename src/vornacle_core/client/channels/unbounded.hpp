// An unbounded channel: any number of sending ends, one receiving end, values received in
// the order sent. Neither end blocks and both may be used from different threads.
//
//     auto [sender, receiver] = make_unbounded_channel<ClientCommand>();
//     sender.send(command);            // false (value dropped) once the receiver is gone
//     auto got = receiver.try_recv();  // a value, Empty, or Closed once every sender is gone
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <variant>

#include "vornacle_core/client/channels/broadcast.hpp"

namespace vornacle_core::client {

template <class T>
using UnboundedRecvResult = std::variant<T, RecvEmpty, RecvClosed>;

namespace unbounded_detail {

// What the ends share: the values sent and not yet read, and which ends are still there.
template <class T>
struct Inbox {
    std::mutex mutex;
    std::deque<T> queue;
    std::size_t senders = 1;
    bool receiver = true;
};

}  // namespace unbounded_detail

template <class T>
class UnboundedSender;
template <class T>
class UnboundedReceiver;
template <class T>
std::pair<UnboundedSender<T>, UnboundedReceiver<T>> make_unbounded_channel();

template <class T>
class UnboundedSender {
public:
    UnboundedSender(const UnboundedSender& other) : shared_(other.shared_) {
        std::lock_guard lock(shared_->mutex);
        ++shared_->senders;
    }
    UnboundedSender(UnboundedSender&&) noexcept = default;
    UnboundedSender& operator=(UnboundedSender other) noexcept {
        std::swap(shared_, other.shared_);
        return *this;
    }
    // The receiver sees the channel closed once every sender is gone and it read what was sent.
    ~UnboundedSender() {
        if (!shared_) return;
        std::lock_guard lock(shared_->mutex);
        --shared_->senders;
    }

    // Queues the value; false, with the value dropped, once the receiver is gone.
    bool send(T value) {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->receiver) return false;
        shared_->queue.push_back(std::move(value));
        return true;
    }

private:
    friend std::pair<UnboundedSender, UnboundedReceiver<T>> make_unbounded_channel<T>();

    explicit UnboundedSender(std::shared_ptr<unbounded_detail::Inbox<T>> shared) : shared_(std::move(shared)) {}

    std::shared_ptr<unbounded_detail::Inbox<T>> shared_;
};

template <class T>
class UnboundedReceiver {
public:
    UnboundedReceiver(UnboundedReceiver&&) noexcept = default;
    UnboundedReceiver& operator=(UnboundedReceiver other) noexcept {
        std::swap(shared_, other.shared_);
        return *this;
    }
    UnboundedReceiver(const UnboundedReceiver&) = delete;
    // What was sent and not read is dropped; later sends fail.
    ~UnboundedReceiver() {
        if (!shared_) return;
        std::lock_guard lock(shared_->mutex);
        shared_->receiver = false;
        shared_->queue.clear();
    }

    // The oldest value not yet read, or why there is none.
    UnboundedRecvResult<T> try_recv() {
        std::lock_guard lock(shared_->mutex);
        if (shared_->queue.empty()) {
            if (shared_->senders == 0) return RecvClosed{};
            return RecvEmpty{};
        }
        UnboundedRecvResult<T> value{std::move(shared_->queue.front())};
        shared_->queue.pop_front();
        return value;
    }

private:
    friend std::pair<UnboundedSender<T>, UnboundedReceiver> make_unbounded_channel<T>();

    explicit UnboundedReceiver(std::shared_ptr<unbounded_detail::Inbox<T>> shared) : shared_(std::move(shared)) {}

    std::shared_ptr<unbounded_detail::Inbox<T>> shared_;
};

template <class T>
std::pair<UnboundedSender<T>, UnboundedReceiver<T>> make_unbounded_channel() {
    auto shared = std::make_shared<unbounded_detail::Inbox<T>>();
    return {UnboundedSender<T>(shared), UnboundedReceiver<T>(shared)};
}

}  // namespace vornacle_core::client
