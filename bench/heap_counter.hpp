// Counts heap allocations and live heap bytes of a benchmark program by replacing the
// global operators new and delete. Include it from exactly one file of a program (each
// bench/*.cpp is its own program); read the counters before and after the measured work.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// GCC sees malloc paired with a delete it cannot match and warns where nothing is wrong.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {

inline std::atomic<std::size_t> allocations{0};
inline std::atomic<std::int64_t> live_bytes{0};

}  // namespace bench

// Each block carries its size in front, so that every delete can subtract it; 16 bytes
// keep the block as aligned as malloc's.
void* operator new(std::size_t size) {
    auto* block = static_cast<std::size_t*>(std::malloc(size + 16));
    if (block == nullptr) throw std::bad_alloc();
    *block = size;
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    bench::live_bytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    return reinterpret_cast<char*>(block) + 16;
}
// Kept out of line: inlined where GCC can see the allocation, its read of the size in
// front of the block reads as out of bounds.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - 16);
    bench::live_bytes.fetch_sub(static_cast<std::int64_t>(*block), std::memory_order_relaxed);
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// The standard library's temporary buffers ask for the non-throwing form: it must carve
// the same block, or a sanitizer's own version hands our delete a block without its size.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
