#include "vornacle_common/shared.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace vornacle_common {
namespace {

using namespace std::string_literals;

struct Named {
    std::string name;
    int level = 0;
    friend bool operator==(const Named&, const Named&) = default;
};

// Longer than a short string, so each text has a block of its own.
std::string text(char c) { return std::string(40, c); }

TEST(CommonShared, CopiesAndPartsShareOneValueThatOutlivesItsFirstHolder) {
    Shared<Named> first(Named{text('a'), 3});
    Shared<Named> copy = first;
    EXPECT_EQ(&*copy, &*first);
    EXPECT_EQ(copy, first);
    EXPECT_TRUE(copy == (Named{text('a'), 3}));

    const Shared<std::string> name = first.part(&Named::name);
    EXPECT_EQ(&*name, &first->name);
    first = Shared<Named>{};
    copy = Shared<Named>{};
    EXPECT_EQ(*name, text('a'));  // the part keeps the whole value alive

    // A part of a value nobody holds is the default value's member.
    EXPECT_EQ(*Shared<Named>{}.part(&Named::level), 0);
}

TEST(CommonSharedWriter, WritesOverItsLastValueOnlyOnceNoHolderIsLeft) {
    SharedWriter<std::string> writer;
    Shared<std::string> first = writer.share(text('a'));
    const std::string* first_at = &*first;

    Shared<std::string> second = writer.share(text('b'));  // the first is still held
    EXPECT_NE(&*second, first_at);
    EXPECT_EQ(*first, text('a'));
    const std::string* second_at = &*second;
    const char* second_text = second->data();

    first = Shared<std::string>{};
    second = Shared<std::string>{};
    const Shared<std::string> third = writer.share(text('c'));
    EXPECT_EQ(&*third, second_at);       // the last value handed out, written over
    EXPECT_EQ(third->data(), second_text);  // with its storage
    EXPECT_EQ(*third, text('c'));

    // A copied writer shares nothing with the original.
    SharedWriter<std::string> copied = writer;
    const Shared<std::string> fourth = copied.share(text('d'));
    EXPECT_NE(&*fourth, &*third);
    EXPECT_EQ(*third, text('c'));
}

// Holders on another thread let go of what the writer then writes over. Each holder reads
// its value whole and unchanged while it holds it; under the thread sanitizer the hand-over
// between a holder's release and the writer's next write must also be seen as ordered.
TEST(CommonSharedWriter, HoldersOnAnotherThreadSeeTheirValueWhole) {
    constexpr int kValues = 2000;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Shared<std::string>> queue;
    int torn = 0;

    std::thread holder([&] {
        for (int i = 0; i < kValues; ++i) {
            Shared<std::string> value;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return !queue.empty(); });
                value = std::move(queue.front());
                queue.pop_front();
            }
            const std::string seen = *value;
            std::this_thread::yield();
            if (*value != seen || seen.find_first_not_of(seen.front()) != std::string::npos) ++torn;
        }  // let go here, outside the lock
    });

    SharedWriter<std::string> writer;
    for (int i = 0; i < kValues; ++i) {
        Shared<std::string> value = writer.share(text(static_cast<char>('a' + i % 26)));
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(value));
        }
        ready.notify_one();
    }
    holder.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace vornacle_common
