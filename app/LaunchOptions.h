#pragma once

#include "platform/DeviceProfile.h"

#include <QStringList>
#include <QUrl>

namespace orvio {

// Where the client finds its service. The endpoint-list address is fixed at
// build time; the demo and the tests point the client at the stand-in service
// with --endpoints-url and trust its throw-away CA with --ca-file (or the
// environment variables ORVIO_ENDPOINTS_URL and ORVIO_CA_FILE). The device
// profile is the tablet unless --device-profile (or ORVIO_DEVICE_PROFILE)
// says "phone". An option on the command line wins over the environment.
struct LaunchOptions
{
    QUrl endpointsUrl;
    QString caFile;
    DeviceProfile::Idiom deviceIdiom = DeviceProfile::Idiom::Tablet;
    QStringList openedUrls; // orvio://... links given on the command line
    QString error;          // set when the arguments cannot be used

    static QUrl defaultEndpointsUrl();
    static LaunchOptions parse(const QStringList &arguments, const QStringList &environment);
};

} // namespace orvio
