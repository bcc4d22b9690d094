#pragma once

#include "platform/Notification.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace orvio {

// Named notifications between parts of the client that do not hold each other.
//
// Delivery is synchronous, on the posting thread, to the matching observers in
// the order they registered. An observer matches when its name equals the
// notification's and its sender filter is nullptr or equal to the sender.
// Observers may be added and removed at any time, also from inside a handler:
// one removed during a delivery is not called afterwards, one added during a
// delivery waits for the next notification. An observer QObject that is
// destroyed is removed automatically. Handlers run without the centre's lock,
// so they may post, add and remove freely.
class NotificationCenter
{
public:
    using ObserverId = quint64;
    using Handler = std::function<void(const Notification &)>;

    NotificationCenter() = default;
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // The process-wide centre.
    static NotificationCenter &defaultCenter();

    // Registers `handler` for `name` (from `senderFilter` only, unless nullptr).
    // `observer` (may be nullptr) owns the registration: removeObserver(observer)
    // drops it, and so does the observer's destruction. Returns the registration
    // id, or 0 (nothing registered) when the handler is empty.
    ObserverId addObserver(QObject *observer, const QString &name, const void *senderFilter,
                           Handler handler);

    void removeObserver(ObserverId id);
    // All registrations of `observer`.
    void removeObserver(QObject *observer);
    // The registrations of `observer` for `name`.
    void removeObserver(QObject *observer, const QString &name);

    void postNotification(const QString &name, const void *sender = nullptr,
                          const QVariantMap &userInfo = {});

    // Number of live registrations (for diagnostics and tests).
    int observerCount() const;

private:
    struct Registration;
    using RegistrationPtr = std::shared_ptr<Registration>;

    template <typename Predicate>
    void removeWhere(Predicate predicate);
    void watchDestruction(QObject *observer);
    void forgetObserverIfUnused(QObject *observer);

    mutable QMutex m_mutex;
    std::vector<RegistrationPtr> m_registrations;
    QHash<QObject *, QMetaObject::Connection> m_destroyWatches;
    ObserverId m_nextId = 1;
};

} // namespace orvio
