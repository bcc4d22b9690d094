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
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace orvio {

// Set on a pool thread between two tasks the project handed to its pool
// (tsanPoolTask): the thread then runs only Qt's pool code (taking the next
// task from the pool's queue, waiting, ending), whose hand-overs between pool
// threads go through internal functions of Qt that no suppression can name.
// Its memory accesses are not recorded then; the next handed call (ours or
// anyone's tsanHandOff) records them again before it runs, and so does the
// thread's end (an idle pool thread expires between tasks).
struct TsanBetweenPoolTasks
{
    bool ignoring = false;
    void begin()
    {
        if (!ignoring) {
            ignoring = true;
            __tsan_ignore_thread_begin();
        }
    }
    void end()
    {
        if (ignoring) {
            ignoring = false;
            __tsan_ignore_thread_end();
        }
    }
    ~TsanBetweenPoolTasks() { end(); }
};
inline thread_local TsanBetweenPoolTasks tsanBetweenPoolTasks;

// A callable that marks its own hand-over, on a key of its own: the address
// of the copy that is called (the one Qt keeps in its queue or its runnable,
// at a fixed place from then on). Each copy is made after acquiring the key of
// the one it comes from and releases its own key once made, last of all when
// Qt moves it into its queue, after every write the handing thread made
// before. The call acquires the key before it reads anything and releases it
// again when it is done. Nothing else touches that key, so a hand-off orders
// only what it hands over: an unrelated hand-off between an unlocked write on
// one thread and an unlocked read on another hides nothing (one key for every
// hand-off did, as soon as any thread ran any handed call after another
// thread had run one). The key is acquired only where the call runs, and
// where a live copy (one not moved from: it holds what the call reads) is
// destroyed.
template <typename Callable>
class TsanHandedOff
{
public:
    explicit TsanHandedOff(Callable callable, bool poolTask = false)
        : m_callable(std::move(callable)), m_poolTask(poolTask)
    {
        __tsan_release(this);
    }
    TsanHandedOff(TsanHandedOff &&other)
        : m_callable((__tsan_acquire(&other), std::move(other.m_callable))), m_poolTask(other.m_poolTask)
    {
        other.m_live = false;
        __tsan_release(this);
    }
    TsanHandedOff(const TsanHandedOff &other)
        : m_callable((__tsan_acquire(const_cast<TsanHandedOff *>(&other)), other.m_callable)),
          m_poolTask(other.m_poolTask)
    {
        __tsan_release(this);
    }
    TsanHandedOff &operator=(const TsanHandedOff &) = delete;

    // Qt may drop its last reference to a queued call on the thread that
    // queued it, after the call ran elsewhere (a blocking queued call), or drop
    // a call it never made on the thread it was queued to: what was done with
    // the callable (its making, its call) happens before its destruction. A
    // moved-from copy holds nothing; the handing thread destroys those.
    ~TsanHandedOff()
    {
        if (m_live)
            __tsan_acquire(this);
    }

    // A handed call runs once: what it captured is destroyed here, where it
    // ran, and not later wherever Qt drops its copy.
    void operator()()
    {
        tsanBetweenPoolTasks.end();
        __tsan_acquire(this);
        {
            Callable call(std::move(m_callable));
            call();
        }
        __tsan_release(this);
        if (m_poolTask)
            tsanBetweenPoolTasks.begin();
    }

private:
    Callable m_callable;
    bool m_poolTask = false;
    bool m_live = true;
};

template <typename Callable>
TsanHandedOff<std::decay_t<Callable>> tsanHandOff(Callable &&callable)
{
    return TsanHandedOff<std::decay_t<Callable>>(std::forward<Callable>(callable));
}

// tsanHandOff for a task started on a thread pool (MainQueue::startOnPool).
template <typename Callable>
TsanHandedOff<std::decay_t<Callable>> tsanPoolTask(Callable &&callable)
{
    return TsanHandedOff<std::decay_t<Callable>>(std::forward<Callable>(callable), true);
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
template <typename Callable>
Callable &&tsanPoolTask(Callable &&callable)
{
    return std::forward<Callable>(callable);
}
inline void tsanRelease(const void *) {}
inline void tsanAcquire(const void *) {}

} // namespace orvio

#endif
