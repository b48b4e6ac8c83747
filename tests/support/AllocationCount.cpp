/*
 * Replaces the global new and delete operators so that, between StartCountingAllocations and
 * StopCountingAllocations, every new and new[] adds one to an atomic counter. Memory comes from
 * malloc and goes back through free. Start zeroes the count before switching counting on.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gAllocations{0};

void* Allocate(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
    // A zero-byte request asks malloc for one byte, so it still gets a usable pointer; a failed
    // malloc throws bad_alloc.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace tunnex::testing_alloc {

void StartCountingAllocations() {
    gAllocations = 0;
    gCounting = true;
}

uint64_t StopCountingAllocations() {
    gCounting = false;
    return gAllocations.load();
}

}  // namespace tunnex::testing_alloc
