#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <functional>
#include <optional>

namespace orvio {

// A value read once from a file (a built-in resource by default), whose path
// tests may change; the value is read again after each change. Thread-safe.
// T should be cheap to copy (implicitly shared Qt containers).
template <typename T>
class ResourceFile
{
public:
    using Loader = std::function<T(const QString &path)>;

    ResourceFile(QString defaultPath, Loader loader)
        : m_defaultPath(std::move(defaultPath)), m_loader(std::move(loader))
    {
    }

    T value()
    {
        QMutexLocker locker(&m_mutex);
        if (!m_value)
            m_value = m_loader(m_path.isEmpty() ? m_defaultPath : m_path);
        return *m_value;
    }

    // An empty path returns to the default one.
    void setPath(const QString &path)
    {
        QMutexLocker locker(&m_mutex);
        m_path = path;
        m_value.reset();
    }

private:
    QMutex m_mutex;
    const QString m_defaultPath;
    const Loader m_loader;
    QString m_path;
    std::optional<T> m_value;
};

} // namespace orvio
