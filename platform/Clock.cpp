/*
 * Test seams for time and randomness: each call copies the installed function under one shared
 * mutex and then calls it, or falls back to the system UTC clock or QRandomGenerator when no
 * function is installed.
 */
#include "Clock.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

namespace orvio {

namespace {
QMutex &seamMutex()
{
    static QMutex mutex;
    return mutex;
}
Clock::Source &clockSource()
{
    static Clock::Source source;
    return source;
}
Random::Source &randomSource()
{
    static Random::Source source;
    return source;
}
} // namespace

QDateTime Clock::now()
{
    // Copied under the lock and called after it, so a source that itself calls setSource() does
    // not block on the non-recursive mutex.
    Source source;
    {
        QMutexLocker locker(&seamMutex());
        source = clockSource();
    }
    return source ? source() : QDateTime::currentDateTimeUtc();
}

double Clock::secondsSinceEpoch()
{
    return now().toMSecsSinceEpoch() / 1000.0;
}

void Clock::setSource(Source source)
{
    QMutexLocker locker(&seamMutex());
    clockSource() = std::move(source);
}

quint32 Random::uniform(quint32 upperBound)
{
    if (upperBound == 0)
        return 0;
    Source source;
    {
        QMutexLocker locker(&seamMutex());
        source = randomSource();
    }
    return source ? source(upperBound) : QRandomGenerator::global()->bounded(upperBound);
}

void Random::setSource(Source source)
{
    QMutexLocker locker(&seamMutex());
    randomSource() = std::move(source);
}

} // namespace orvio
