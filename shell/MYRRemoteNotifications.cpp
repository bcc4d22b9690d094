/*
 * Sends the registration to a registrar set in a process-wide hook; with none set, it only logs
 * that permission was not asked.
 */
#include "shell/MYRRemoteNotifications.h"

#include "shell/MYRInstalledHook.h"

#include <QtDebug>

namespace {

MYRInstalledHook<void()> &installedRegistrar()
{
    // A function-local static is built on first use, so the order of static initialisation never
    // matters.
    static MYRInstalledHook<void()> registrar;
    return registrar;
}

} // namespace

void MYRRemoteNotifications::registerForRemoteNotifications()
{
    if (const Registrar registrar = installedRegistrar().get())
        registrar();
    else
        qInfo("Notifications: the desktop has no remote notifications; permission not asked");
}

void MYRRemoteNotifications::setRegistrar(Registrar registrar)
{
    installedRegistrar().set(std::move(registrar));
}
