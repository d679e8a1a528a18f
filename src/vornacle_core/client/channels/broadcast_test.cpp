/*
 * Exercises the broadcast channel through its public ends: which values a subscriber sees, how lag
 * is counted once the bounded backlog evicts, when held values are released, when a receiver
 * reports closed, and whether readers on other threads get every value in order or an exact count
 * of what they missed. Each test builds its own sender, so no state is shared between tests.
 */
#include "vornacle_core/client/channels/broadcast.hpp"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace vornacle_core::client {
namespace {

using IntRecv = RecvResult<int>;

TEST(CoreBroadcast, SubscribersSeeOnlyWhatIsSentAfterThem) {
    BroadcastSender<int> sender(4);
    EXPECT_FALSE(sender.has_receivers());
    // With no receivers push is never called, so next stays 0 and early subscribes at position 0;
    // value 2 is pushed at 0, so late subscribes at 1 and its first read is 3.
    EXPECT_FALSE(sender.send(1));  // nobody listens: dropped
    auto early = sender.subscribe();
    EXPECT_TRUE(sender.has_receivers());
    EXPECT_TRUE(sender.send(2));
    auto late = sender.subscribe();
    EXPECT_TRUE(sender.send(3));

    EXPECT_EQ(early.try_recv(), IntRecv{2});
    EXPECT_EQ(early.try_recv(), IntRecv{3});
    EXPECT_EQ(early.try_recv(), IntRecv{RecvEmpty{}});
    EXPECT_EQ(late.try_recv(), IntRecv{3});
    EXPECT_EQ(late.try_recv(), IntRecv{RecvEmpty{}});

    {
        // The scoped locals run release on exit, bringing the receiver count to zero; the
        // moved-from receivers hold a null pointer, so their own destructors return at once.
        auto gone = std::move(early);
        auto also_gone = std::move(late);
    }
    EXPECT_FALSE(sender.has_receivers());
}

TEST(CoreBroadcast, ASlowSubscriberLearnsHowManyItMissed) {
    BroadcastSender<int> sender(4);
    auto slow = sender.subscribe();
    auto fast = sender.subscribe();
    for (int i = 0; i < 10; ++i) {
        sender.send(i);
        EXPECT_EQ(fast.try_recv(), IntRecv{i});
    }
    // Capacity 4 with slow never reading: sends 0 to 3 fill the ring, and each of sends 4 to 9
    // evicts the oldest, so oldest reaches 6 and slow, still at 0, is told it missed 6 and
    // continues at 6.
    EXPECT_EQ(slow.try_recv(), IntRecv{RecvLagged{6}});
    for (int i = 6; i < 10; ++i) EXPECT_EQ(slow.try_recv(), IntRecv{i});
    EXPECT_EQ(slow.try_recv(), IntRecv{RecvEmpty{}});
}

TEST(CoreBroadcast, AValueIsLetGoOnceEveryReceiverReadItOrLeft) {
    BroadcastSender<std::shared_ptr<int>> sender(4);
    auto first = sender.subscribe();
    auto second = sender.subscribe();
    auto value = std::make_shared<int>(7);
    sender.send(value);
    // The one extra count is the copy held in the backlog slot.
    EXPECT_EQ(value.use_count(), 2);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<int>>(first.try_recv()));
    // first got a copy because unread was 2; that temporary result is gone by the end of the
    // statement.
    EXPECT_EQ(value.use_count(), 2);  // the second has still to read it
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<int>>(second.try_recv()));
    // The last reader moves the value out and mark_read then drops the slot, leaving only the
    // local.
    EXPECT_EQ(value.use_count(), 1);

    sender.send(value);
    sender.send(value);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<int>>(first.try_recv()));
    {
        auto leaving = std::move(second);
    }  // the second leaves without reading: only the first's unread value is kept
    // release marked values 1 and 2 read for second: value 1, already read by first, reaches zero
    // unread and is dropped, while value 2 stays held for first.
    EXPECT_EQ(value.use_count(), 2);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<int>>(first.try_recv()));
    EXPECT_EQ(value.use_count(), 1);
}

TEST(CoreBroadcast, ClosedOnlyAfterEverythingSentWasRead) {
    std::optional<BroadcastSender<int>> sender(std::in_place, 4);
    auto receiver = sender->subscribe();
    sender->send(7);
    sender.reset();
    EXPECT_EQ(receiver.try_recv(), IntRecv{7});
    // Closed is reported only once position equals next; the held 7 is still delivered after the
    // sender is destroyed.
    EXPECT_EQ(receiver.try_recv(), IntRecv{RecvClosed{}});
}

TEST(CoreBroadcast, SubscribersOnOtherThreadsReadEverythingInOrder) {
    constexpr int kCount = 20000;
    std::optional<BroadcastSender<int>> sender(std::in_place, 4096);
    std::vector<std::thread> readers;
    // Each thread counts itself in before the sends start, and the main thread spins until all
    // three have.
    std::atomic<int> ready = 0;
    std::vector<std::vector<int>> seen(3);
    std::vector<std::uint64_t> missed(3, 0);
    for (std::size_t r = 0; r < seen.size(); ++r) {
        auto receiver = sender->subscribe();
        readers.emplace_back([&, r, receiver = std::move(receiver)]() mutable {
            ++ready;
            for (;;) {
                IntRecv got = receiver.try_recv();
                if (auto* value = std::get_if<int>(&got)) seen[r].push_back(*value);
                else if (auto* lag = std::get_if<RecvLagged>(&got)) missed[r] += lag->missed;
                else if (std::holds_alternative<RecvClosed>(got)) return;
                else std::this_thread::yield();
            }
        });
    }
    while (ready < 3) std::this_thread::yield();
    // Readers may fall more than 4096 behind, so some values can be evicted; the checks below only
    // require each value to be read or counted as missed.
    for (int i = 0; i < kCount; ++i) sender->send(i);
    // Destroying the sender marks the channel closed, so each reader drains what is held, gets
    // Closed and returns, which lets join finish.
    sender.reset();
    for (auto& t : readers) t.join();

    for (std::size_t r = 0; r < seen.size(); ++r) {
        // Every value is either read, in order, or counted as missed.
        EXPECT_EQ(seen[r].size() + missed[r], static_cast<std::size_t>(kCount));
        EXPECT_TRUE(std::is_sorted(seen[r].begin(), seen[r].end()));
        ASSERT_FALSE(seen[r].empty());
        // The last value cannot be evicted, because eviction only happens on a later push and none
        // follows, so every reader ends with kCount - 1.
        EXPECT_EQ(seen[r].back(), kCount - 1);
    }
}

}  // namespace
}  // namespace vornacle_core::client
