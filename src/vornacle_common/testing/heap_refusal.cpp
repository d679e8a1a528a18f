#include "vornacle_common/testing/heap_refusal.hpp"

#include <cstdlib>
#include <new>

namespace vornacle_common::testing {
namespace {

// Allocations still allowed on this thread; negative while nothing is refused.
thread_local long allowed_allocations = -1;

}  // namespace

HeapRefusal::HeapRefusal(std::size_t allowed) : before_(allowed_allocations) {
    allowed_allocations = static_cast<long>(allowed);
}

HeapRefusal::~HeapRefusal() { allowed_allocations = before_; }

}  // namespace vornacle_common::testing

// The runner's allocation functions: malloc and free, refused while a HeapRefusal says so.
// Every unaligned form is replaced, so that no block passes between these and the library's
// own (or a sanitizer's) forms.
namespace {

void* allocate(std::size_t size) {
    using vornacle_common::testing::allowed_allocations;
    if (allowed_allocations == 0) throw std::bad_alloc();
    if (allowed_allocations > 0) --allowed_allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void* try_allocate(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return try_allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return try_allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
