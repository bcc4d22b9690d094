/*
 * Registrations are held as shared pointers in a vector, in registration order, guarded by
 * m_mutex, with one destroyed-signal connection per observer QObject in m_destroyWatches.
 * postNotification copies the matching pointers under the lock and calls handlers after releasing
 * it, checking each registration's active flag first. Every removal goes through removeWhere,
 * which clears that flag, erases the entries and drops the destroyed watch of any observer left
 * without registrations. An observer's destruction reaches removeObserver(observer) through its
 * watch.
 */
#include "NotificationCenter.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>

namespace orvio {

struct NotificationCenter::Registration
{
    // Ids start at 1 and only grow, so 0 stays free to mean "nothing registered".
    ObserverId id = 0;
    QObject *observer = nullptr; // only compared: may point to an object being destroyed
    QString name;
    const void *senderFilter = nullptr;
    Handler handler;
    // Cleared on removal, so a delivery already under way skips the handler.
    std::atomic<bool> active{true};
};

// Disconnects every destroyed watch, so an observer that outlives the centre does not call back
// into it.
NotificationCenter::~NotificationCenter()
{
    QMutexLocker locker(&m_mutex);
    for (const auto &connection : std::as_const(m_destroyWatches))
        QObject::disconnect(connection);
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Function-local static, built on the first call.
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(QObject *observer,
                                                               const QString &name,
                                                               const void *senderFilter,
                                                               Handler handler)
{
    // An empty handler registers nothing and returns 0, which removeObserver(ObserverId) ignores.
    if (!handler)
        return 0;
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->name = name;
    registration->senderFilter = senderFilter;
    registration->handler = std::move(handler);

    QMutexLocker locker(&m_mutex);
    // The id is taken under the lock, so concurrent callers never get the same id.
    registration->id = m_nextId++;
    m_registrations.push_back(registration);
    // A nullptr observer gets no watch; such a registration can only be removed by its id.
    if (observer)
        watchDestruction(observer);
    return registration->id;
}

void NotificationCenter::watchDestruction(QObject *observer)
{
    // Called with m_mutex held. There is one watch per observer, however many registrations it
    // has.
    if (m_destroyWatches.contains(observer))
        return;
    // Direct connection without a context: runs in the destroying thread, while
    // the observer is still a QObject; it is only used as a key here.
    m_destroyWatches.insert(observer,
                            QObject::connect(observer, &QObject::destroyed, [this, observer] {
                                // Runs in the destroying thread, outside the centre's lock;
                                // removeObserver takes m_mutex itself.
                                removeObserver(observer);
                            }));
}

void NotificationCenter::forgetObserverIfUnused(QObject *observer)
{
    // Runs under m_mutex after removeWhere has erased the removed entries, so only the remaining
    // registrations count.
    const bool stillUsed = std::any_of(m_registrations.begin(), m_registrations.end(),
                                       [observer](const RegistrationPtr &r) {
                                           return r->observer == observer;
                                       });
    if (stillUsed)
        return;
    const auto it = m_destroyWatches.find(observer);
    if (it == m_destroyWatches.end())
        return;
    QObject::disconnect(it.value());
    m_destroyWatches.erase(it);
}

template <typename Predicate>
void NotificationCenter::removeWhere(Predicate predicate)
{
    QMutexLocker locker(&m_mutex);
    // Observers are checked only after the erase, because forgetObserverIfUnused must see the
    // vector without the removed entries.
    std::vector<QObject *> touched;
    const auto end = std::remove_if(m_registrations.begin(), m_registrations.end(),
                                    [&](const RegistrationPtr &r) {
                                        if (!predicate(*r))
                                            return false;
                                        // A delivery already holding this pointer sees the cleared
                                        // flag and skips the handler. The Registration itself
                                        // lives on until that copy is released.
                                        r->active = false;
                                        if (r->observer)
                                            touched.push_back(r->observer);
                                        return true;
                                    });
    m_registrations.erase(end, m_registrations.end());
    // An observer listed twice is checked twice. The second time it finds no watch and returns.
    for (QObject *observer : touched)
        forgetObserverIfUnused(observer);
}

void NotificationCenter::removeObserver(ObserverId id)
{
    // No registration ever has id 0, so it would match nothing.
    if (id == 0)
        return;
    removeWhere([id](const Registration &r) { return r.id == id; });
}

void NotificationCenter::removeObserver(QObject *observer)
{
    if (!observer)
        return;
    removeWhere([observer](const Registration &r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    if (!observer)
        return;
    // `name` is captured by reference; removeWhere runs synchronously, before it goes away.
    removeWhere([observer, &name](const Registration &r) {
        return r.observer == observer && r.name == name;
    });
}

void NotificationCenter::postNotification(const QString &name, const void *sender,
                                          const QVariantMap &userInfo)
{
    std::vector<RegistrationPtr> targets;
    {
        QMutexLocker locker(&m_mutex);
        for (const auto &r : m_registrations) {
            // A nullptr filter matches every sender. A filter of A ignores a post whose sender is
            // B.
            if (r->name == name && (!r->senderFilter || r->senderFilter == sender))
                targets.push_back(r);
        }
    }
    // One Notification is built and shared by all handlers of this post.
    const Notification notification{name, sender, userInfo};
    for (const auto &r : targets) {
        // Checked just before each call. If a handler removes a later target, that target is
        // skipped in this same delivery. Registrations a handler adds were not copied into
        // targets, so they wait for the next post.
        if (r->active)
            r->handler(notification);
    }
}

int NotificationCenter::observerCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_registrations.size());
}

} // namespace orvio
