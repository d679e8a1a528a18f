// Test helper: makes the heap refuse allocations on this thread while it is alive, so a test
// can see what a container does when it cannot grow. The runner's global operator new asks
// it before every allocation.
//
//     {
//         HeapRefusal refusal;        // or HeapRefusal refusal(2): two more, then none
//         try { map.try_emplace(key, value); } catch (const std::bad_alloc&) { ... }
//     }
#pragma once

#include <cstddef>

namespace vornacle_common::testing {

class HeapRefusal {
public:
    // Lets `allowed` more allocations through, then refuses every one with std::bad_alloc.
    explicit HeapRefusal(std::size_t allowed = 0);
    ~HeapRefusal();
    HeapRefusal(const HeapRefusal&) = delete;
    HeapRefusal& operator=(const HeapRefusal&) = delete;

private:
    long before_;  // the refusal this one replaced, restored when it ends
};

}  // namespace vornacle_common::testing
