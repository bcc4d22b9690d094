/*
 * Keeps the session's two hooks in a process-wide struct guarded by a mutex and hands the same
 * pair to WJURLLoader. Readers copy the hook under the lock and call it only after releasing the
 * lock. The lock is therefore not held while a hook runs, so a hook may call setHooks or these
 * readers without blocking on it.
 */
#include "service/MYRSessionHooks.h"

#include "toolkit/WJURLLoader.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct Hooks
{
    QMutex lock;
    std::function<bool()> loggedIn;
    std::function<QString()> idToken;
};

Hooks &hooks()
{
    static Hooks instance;
    return instance;
}

} // namespace

void MYRSessionHooks::setHooks(std::function<bool()> loggedIn, std::function<QString()> idToken)
{
    {
        QMutexLocker locker(&hooks().lock);
        hooks().loggedIn = loggedIn;
        hooks().idToken = idToken;
    }
    WJURLLoader::setSessionHook(std::move(loggedIn), std::move(idToken));
}

void MYRSessionHooks::reset()
{
    setHooks(nullptr, nullptr);
}

bool MYRSessionHooks::loggedIn()
{
    std::function<bool()> hook;
    {
        QMutexLocker locker(&hooks().lock);
        hook = hooks().loggedIn;
    }
    return hook && hook();
}

QString MYRSessionHooks::idToken()
{
    std::function<QString()> hook;
    {
        QMutexLocker locker(&hooks().lock);
        hook = hooks().idToken;
    }
    return hook ? hook() : QString();
}
