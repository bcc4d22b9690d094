/*
 * Ties a heap trim to a player's destruction: whenGone() connects once per player to destroyed,
 * the trim runs on the global pool, and trims() reads an atomic count of finished trims.
 */
#include "app/AppMemoryTrim.h"

#include "platform/MainQueue.h"

#include <QObject>
#include <QThreadPool>
#include <QVariant>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::atomic<int> g_trims{0};

} // namespace

namespace AppMemoryTrim {

void whenGone(QObject *player)
{
    if (!player)
        return;
    // One trim per player, however often its close is handled.
    if (player->property("AppMemoryTrim").toBool())
        return;
    player->setProperty("AppMemoryTrim", true);
    QObject::connect(player, &QObject::destroyed, [] {
        orvio::MainQueue::startOnPool(QThreadPool::globalInstance(), [] {
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
            // Counted on every build, including those without glibc, where no trim is made.
            ++g_trims;
        });
    });
}

int trims()
{
    return g_trims.load();
}

} // namespace AppMemoryTrim
