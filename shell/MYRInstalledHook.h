#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <functional>

// A function installed process-wide (a seam over the system, a hook another
// part fills), read and replaced under a lock. Empty until installed.
template <typename Signature> class MYRInstalledHook
{
public:
    std::function<Signature> get() const
    {
        QMutexLocker locker(&m_mutex);
        return m_function;
    }
    void set(std::function<Signature> function)
    {
        QMutexLocker locker(&m_mutex);
        m_function = std::move(function);
    }

private:
    mutable QMutex m_mutex;
    std::function<Signature> m_function;
};
