#pragma once

#include <QString>
#include <QUrl>

// The service's web site, whose pages the client opens in the system browser
// (the side menu's join link opens its root page).
namespace MYRWebSite {

inline QUrl rootURL()
{
    return QUrl(QStringLiteral("https://www.orvio.tv/"));
}

} // namespace MYRWebSite
