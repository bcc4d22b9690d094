#pragma once

#include <type_traits>
#include <utility>

// Hand-offs the thread sanitizer cannot see on its own. Qt is not built with
// the sanitizer, so the locking inside QThreadPool::start and a queued call's
// event queue is invisible to it: work handed to another thread that way
// looks unordered with what the handing thread did before. tsanHandOff wraps
// a callable about to be handed over so that the sanitizer sees the hand-over
// happen before the call; outside a thread-sanitizer build it returns the
// callable as it is. tsanRelease / tsanAcquire mark a semaphore's hand-back.
//
//     QThreadPool::globalInstance()->start(orvio::tsanHandOff([...] { ... }));
//     ... orvio::tsanRelease(&done); done.release();   // on the pool
//     done.acquire(); orvio::tsanAcquire(&done);       // on the waiting thread

#if defined(__SANITIZE_THREAD__)
#define ORVIO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVIO_TSAN 1
#endif
#endif

#ifdef ORVIO_TSAN

extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);

namespace orvio {

// One key for every hand-off: Qt's thread pool and event queue pass work
// through one lock each, so every hand-over before a call is ordered before it.
inline char tsanHandOffKey;

// A callable that releases the key each time it is made (last of all when Qt
// moves it into its queue, after every write to it), acquires it when called,
// before it reads anything, and releases it again when the call is done.
template <typename Callable>
class TsanHandedOff
{
public:
    explicit TsanHandedOff(Callable callable) : m_callable(std::move(callable)) { __tsan_release(&tsanHandOffKey); }
    TsanHandedOff(TsanHandedOff &&other) : m_callable(std::move(other.m_callable))
    {
        __tsan_release(&tsanHandOffKey);
    }
    TsanHandedOff(const TsanHandedOff &other) : m_callable(other.m_callable) { __tsan_release(&tsanHandOffKey); }
    TsanHandedOff &operator=(const TsanHandedOff &) = delete;

    // Qt may drop its last reference to a queued call on the thread that
    // queued it, after the call ran elsewhere: the end of the call is released
    // for the destruction.
    ~TsanHandedOff() { __tsan_acquire(&tsanHandOffKey); }

    void operator()()
    {
        __tsan_acquire(&tsanHandOffKey);
        m_callable();
        __tsan_release(&tsanHandOffKey);
    }

private:
    Callable m_callable;
};

template <typename Callable>
TsanHandedOff<std::decay_t<Callable>> tsanHandOff(Callable &&callable)
{
    return TsanHandedOff<std::decay_t<Callable>>(std::forward<Callable>(callable));
}

// Around a QSemaphore or a wait for a pool (futex waits inside Qt): what one
// thread did before tsanRelease(key) happens before what another does after
// tsanAcquire(key) on the same key.
inline void tsanRelease(const void *key)
{
    __tsan_release(const_cast<void *>(key));
}
inline void tsanAcquire(const void *key)
{
    __tsan_acquire(const_cast<void *>(key));
}

} // namespace orvio

#else

namespace orvio {

template <typename Callable>
Callable &&tsanHandOff(Callable &&callable)
{
    return std::forward<Callable>(callable);
}
inline void tsanRelease(const void *) {}
inline void tsanAcquire(const void *) {}

} // namespace orvio

#endif
