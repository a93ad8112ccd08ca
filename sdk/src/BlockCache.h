// A small cache of freed memory blocks of one size, for the objects every
// event makes and drops by the dozen (text handles, JSON values, facet
// contents). Under Wine a heap allocation and its free cost about 0.14 us,
// which summed to more than the rest of an event's work; a cached block is
// handed out and taken back for a few nanoseconds. The cache holds at most
// kSlots blocks, so memory stays flat; a spin lock guards it, since handles
// may be made and dropped on any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

namespace vktsdk {

template <std::size_t BlockSize>
class BlockCache {
public:
    static void* Take() {
        State& state = Shared();
        {
            const Guard guard(state.busy);
            if (state.count != 0) return state.slots[--state.count];
        }
        return ::operator new(BlockSize);
    }

    static void Give(void* block) noexcept {
        if (!block) return;
        State& state = Shared();
        {
            const Guard guard(state.busy);
            if (!state.closed && state.count < kSlots) {
                state.slots[state.count++] = block;
                return;
            }
        }
        ::operator delete(block);
    }

private:
    static constexpr std::size_t kSlots = 64;

    // Plain data, zero-initialised before any code runs and never destroyed,
    // so that blocks can be taken and given during static construction and
    // destruction of any module. The drainer gives the cached blocks back to
    // the heap when the DLL unloads; blocks given after that go to the heap.
    struct State {
        std::atomic_flag busy;
        bool closed;
        std::size_t count;
        void* slots[kSlots];
    };

    struct Drainer {
        ~Drainer() {
            State& state = Shared();
            const Guard guard(state.busy);
            state.closed = true;
            while (state.count != 0) ::operator delete(state.slots[--state.count]);
        }
    };

    class Guard {
    public:
        explicit Guard(std::atomic_flag& flag) noexcept : flag_(flag) {
            while (flag_.test_and_set(std::memory_order_acquire)) {
            }
        }
        ~Guard() { flag_.clear(std::memory_order_release); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        std::atomic_flag& flag_;
    };

    static State& Shared() {
        static Drainer drainer;  // registered at first use: drains at unload
        (void)drainer;
        return state_;
    }

    static State state_;
};

template <std::size_t BlockSize>
typename BlockCache<BlockSize>::State BlockCache<BlockSize>::state_;

// Class-specific allocation through the cache, for a type's
// "static void* operator new(std::size_t)" and its delete.
template <typename T>
void* TakeBlock(std::size_t size) {
    return size == sizeof(T) ? BlockCache<sizeof(T)>::Take() : ::operator new(size);
}

template <typename T>
void GiveBlock(void* block, std::size_t size) noexcept {
    if (size == sizeof(T)) {
        BlockCache<sizeof(T)>::Give(block);
    } else {
        ::operator delete(block);
    }
}

}  // namespace vktsdk

namespace vktsdk {

// An allocator for node containers (std::map): single nodes come from the
// block cache, anything larger from the heap.
template <typename T>
struct CachedAllocator {
    using value_type = T;

    CachedAllocator() noexcept = default;
    template <typename U>
    CachedAllocator(const CachedAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count == 1) return static_cast<T*>(BlockCache<sizeof(T)>::Take());
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        if (count == 1) {
            BlockCache<sizeof(T)>::Give(block);
        } else {
            ::operator delete(block);
        }
    }
};

template <typename T, typename U>
bool operator==(const CachedAllocator<T>&, const CachedAllocator<U>&) noexcept {
    return true;
}
template <typename T, typename U>
bool operator!=(const CachedAllocator<T>&, const CachedAllocator<U>&) noexcept {
    return false;
}

}  // namespace vktsdk
