#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

namespace orvio {

// The social-network launch hook: sees the launch, the activations of the app
// (its app-activation event) and the URLs opened into the app.
class SocialLaunchHook
{
public:
    virtual ~SocialLaunchHook() = default;

    // The launch with its options; the answer is the application's launch result.
    virtual bool didFinishLaunching(const QVariantMap &launchOptions) = 0;
    // Logs one activation of the app.
    virtual void activateApp() = 0;
    // True when the hook handled the URL.
    virtual bool openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation) = 0;
};

} // namespace orvio
