/*
 * Checks the unbounded channel's lifetime rules: values from copied senders arrive in send order,
 * Closed appears only after the last sender is gone and the queue is drained, and dropping the
 * receiver clears what was queued and makes later sends fail.
 */
#include "vornacle_core/client/channels/unbounded.hpp"

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace vornacle_core::client {
namespace {

using StringRecv = UnboundedRecvResult<std::string>;

TEST(CoreUnboundedChannel, ValuesArriveInOrderUntilEverySenderIsGone) {
    auto [sender, receiver] = make_unbounded_channel<std::string>();
    EXPECT_EQ(receiver.try_recv(), StringRecv{RecvEmpty{}});
    // Copying bumps the sender count to 2, so destroying the first sender keeps the channel open.
    auto second = std::make_unique<UnboundedSender<std::string>>(sender);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(sender.send(std::to_string(i)));  // no capacity to reach
    EXPECT_TRUE(second->send("last"));
    {
        auto gone = std::move(sender);
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(receiver.try_recv(), StringRecv{std::to_string(i)});
    EXPECT_EQ(receiver.try_recv(), StringRecv{"last"});
    EXPECT_EQ(receiver.try_recv(), StringRecv{RecvEmpty{}});  // one sender is left
    second.reset();
    EXPECT_EQ(receiver.try_recv(), StringRecv{RecvClosed{}});
}

TEST(CoreUnboundedChannel, SendsFailOnceTheReceiverIsGoneAndUnreadValuesAreLetGo) {
    auto [sender, receiver] = make_unbounded_channel<std::shared_ptr<int>>();
    auto value = std::make_shared<int>(7);
    EXPECT_TRUE(sender.send(value));
    EXPECT_EQ(value.use_count(), 2);
    {
        auto gone = std::move(receiver);
    }
    // The receiver's destructor cleared the queue, releasing the queued copy.
    EXPECT_EQ(value.use_count(), 1);
    EXPECT_FALSE(sender.send(value));
    // The failed send's by-value copy is destroyed on return, so the count is back to one.
    EXPECT_EQ(value.use_count(), 1);
}

}  // namespace
}  // namespace vornacle_core::client
