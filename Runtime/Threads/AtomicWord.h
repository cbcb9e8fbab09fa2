#pragma once
// AtomicWord<T>: an integer, bool or pointer read and written with the compiler's atomic built-ins.
// The headers that most of the engine includes (reference counts, thread flags, call caches) use it
// in place of std::atomic: the C++20 <atomic> brings its waiting and timing machinery, about 15,000
// lines, into every file that includes them. Code that needs more includes <atomic> itself.

enum AtomicOrder
{
    kAtomicRelaxed = __ATOMIC_RELAXED,
    kAtomicAcquire = __ATOMIC_ACQUIRE,
    kAtomicRelease = __ATOMIC_RELEASE,
    kAtomicAcqRel = __ATOMIC_ACQ_REL,
    kAtomicSeqCst = __ATOMIC_SEQ_CST,
};

template <typename T>
class AtomicWord
{
    static_assert(__atomic_always_lock_free(sizeof(T), 0), "AtomicWord holds lock-free words only");

public:
    constexpr AtomicWord() : m_Value() {}
    constexpr AtomicWord(T value) : m_Value(value) {}
    AtomicWord(const AtomicWord&) = delete;
    AtomicWord& operator=(const AtomicWord&) = delete;

    T load(AtomicOrder order = kAtomicSeqCst) const { return __atomic_load_n(&m_Value, order); }
    void store(T value, AtomicOrder order = kAtomicSeqCst) { __atomic_store_n(&m_Value, value, order); }
    T exchange(T value, AtomicOrder order = kAtomicSeqCst) { return __atomic_exchange_n(&m_Value, value, order); }
    // On failure expected receives the current value. The weak form may fail spuriously (in a loop).
    bool compare_exchange_strong(T& expected, T desired, AtomicOrder order = kAtomicSeqCst)
    {
        return __atomic_compare_exchange_n(&m_Value, &expected, desired, false, order, FailureOrder(order));
    }
    bool compare_exchange_weak(T& expected, T desired, AtomicOrder order = kAtomicSeqCst)
    {
        return __atomic_compare_exchange_n(&m_Value, &expected, desired, true, order, FailureOrder(order));
    }

    // Integers only.
    T fetch_add(T value, AtomicOrder order = kAtomicSeqCst) { return __atomic_fetch_add(&m_Value, value, order); }
    T fetch_sub(T value, AtomicOrder order = kAtomicSeqCst) { return __atomic_fetch_sub(&m_Value, value, order); }
    T fetch_or(T value, AtomicOrder order = kAtomicSeqCst) { return __atomic_fetch_or(&m_Value, value, order); }
    T fetch_and(T value, AtomicOrder order = kAtomicSeqCst) { return __atomic_fetch_and(&m_Value, value, order); }

private:
    // A failed exchange only loads: it takes the load part of the order, as std::atomic does.
    static constexpr AtomicOrder FailureOrder(AtomicOrder order)
    {
        return order == kAtomicAcqRel ? kAtomicAcquire : order == kAtomicRelease ? kAtomicRelaxed : order;
    }

    alignas(sizeof(T)) T m_Value;
};
