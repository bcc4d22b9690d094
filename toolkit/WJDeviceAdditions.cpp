/*
 * Reports the kernel's machine name, maps a few model codes to names and capability flags, and
 * reads free memory from a meminfo-style file.
 */
#include "WJDeviceAdditions.h"

#include <QFile>
#include <QHash>

#include <sys/utsname.h>

namespace WJDeviceAdditions {

QString platform()
{
    struct utsname name;
    // When uname fails, the empty result maps to itself in platformModel and passes
    // supportsBluetoothNetworking.
    if (uname(&name) != 0)
        return QString();
    return QString::fromLatin1(name.machine);
}

QString platformModel(const QString &code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("iPhone1,1"), QStringLiteral("iPhone 1G")},
        {QStringLiteral("iPhone1,2"), QStringLiteral("iPhone 3G")},
        {QStringLiteral("iPhone2,1"), QStringLiteral("iPhone 3GS")},
        {QStringLiteral("iPod1,1"), QStringLiteral("iPod Touch 1G")},
        {QStringLiteral("iPod2,1"), QStringLiteral("iPod Touch 2G")},
        {QStringLiteral("i386"), QStringLiteral("iPhone Simulator")},
    };
    return names.value(code, code);
}

bool iPodTouch(const QString &code)
{
    return code == u"iPod1,1" || code == u"iPod2,1";
}

bool iPhoneSimulator(const QString &code)
{
    return code == u"i386";
}

bool supportsBluetoothNetworking(const QString &code)
{
    return code != u"iPhone1,1" && code != u"iPod1,1";
}

double availableMemory(const QString &meminfoPath)
{
    // Returned for every failure: a file that cannot be opened, no MemFree line, a count that
    // cannot be parsed or is negative, or a unit other than kB.
    constexpr double unreadable = 2147483647.0;
    QFile file(meminfoPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return unreadable;
    // Line form: "MemFree:        123456 kB". /proc files report size 0, so
    // read the whole file rather than testing for its end.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("MemFree:"))
            continue;
        // Drops the eight-character "MemFree:" label, collapses the spaces and splits the rest
        // into number and unit; a line with no unit is accepted.
        const QList<QByteArray> fields = line.mid(8).simplified().split(' ');
        bool ok = false;
        const qint64 kilobytes = fields.value(0).toLongLong(&ok);
        if (!ok || kilobytes < 0 || (fields.size() > 1 && fields.at(1) != "kB"))
            return unreadable;
        // Kilobytes to megabytes: 123456 kB gives 120.5625.
        return kilobytes / 1024.0;
    }
    return unreadable;
}

} // namespace WJDeviceAdditions
