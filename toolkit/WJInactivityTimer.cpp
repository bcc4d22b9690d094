/*
 * Aborts a network reply that stays idle: a single-shot timer owned by the reply is restarted by
 * header and transfer-progress signals and stopped on finish. On timeout it runs the callback and
 * then aborts the reply.
 */
#include "toolkit/WJInactivityTimer.h"

#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

void WJInactivityTimer::watch(QNetworkReply *reply, double seconds, std::function<void()> expired)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // Rounds up to whole milliseconds and clamps to 1..INT_MAX, so 0.0004 s gives 1 ms and a huge
    // value still fits QTimer's int interval.
    const double milliseconds = std::clamp(std::ceil(seconds * 1000.0), 1.0, double(INT_MAX));
    timer->setInterval(int(milliseconds));

    auto restart = [timer]() { timer->start(); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, expired = std::move(expired)]() {
        if (reply->isFinished())
            return;
        expired();
        reply->abort();
    });
    timer->start();
}
