/*
 * Lets every launch proceed, logs each activation as a "social" line, and declines every URL so
 * that app links stay with the deep-link client.
 */
#include "DesktopSocialLaunchHook.h"

#include <QJsonObject>

namespace orvio {

DesktopSocialLaunchHook::DesktopSocialLaunchHook(std::shared_ptr<AnalyticsLog> log) : m_log(std::move(log)) {}

bool DesktopSocialLaunchHook::didFinishLaunching(const QVariantMap &)
{
    return true;
}

void DesktopSocialLaunchHook::activateApp()
{
    m_log->append(QStringLiteral("social"), {{QStringLiteral("kind"), QStringLiteral("activation")}});
}

bool DesktopSocialLaunchHook::openURL(const QUrl &, const QString &, const QVariant &)
{
    // All three arguments are ignored; false tells the caller that the hook took nothing.
    return false;
}

} // namespace orvio
