#pragma once

#include <QHostAddress>
#include <QMetaType>
#include <QString>

// A receiver as discovery found it. Devices come only from the scanner: the
// sender connects only to addresses that discovery reported.
struct CastDevice
{
    QString deviceID;
    QString friendlyName;
    QHostAddress address;
    quint16 port = 0;

    bool isNull() const { return deviceID.isEmpty(); }
    bool operator==(const CastDevice &other) const
    {
        return deviceID == other.deviceID && friendlyName == other.friendlyName && address == other.address
            && port == other.port;
    }
};
Q_DECLARE_METATYPE(CastDevice)
