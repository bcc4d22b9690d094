/*
 * Resolves "orvio:" links with DeepLinkUrl and posts each answer to the session handler on a later
 * main-queue turn. Links arriving before initSessionWithLaunchOptions() are held in m_waiting and
 * delivered right after the launch answer. m_alive lets a posted delivery detect that the client
 * is gone.
 */
#include "DesktopDeepLinkClient.h"

#include "platform/MainQueue.h"
#include "platform/services/DeepLinkUrl.h"
#include "platform/services/LaunchOptionKeys.h"

#include <QVariant>

#include <utility>

namespace orvio {

DesktopDeepLinkClient::DesktopDeepLinkClient() = default;
DesktopDeepLinkClient::~DesktopDeepLinkClient() = default;

DesktopDeepLinkClient::Answer DesktopDeepLinkClient::resolve(const QUrl &url)
{
    if (std::optional<QVariantMap> params = DeepLinkUrl::parameters(url))
        return {*params, std::nullopt};
    // The link itself is outside input: it is not repeated in the error.
    return {QVariantMap(), ClientError{QString::fromLatin1(kDeepLinkErrorDomain), kDeepLinkErrorRejectedLink,
                                       QStringLiteral("The link is not one the app can open")}};
}

void DesktopDeepLinkClient::initSessionWithLaunchOptions(const QVariantMap &launchOptions,
                                                         DeepLinkHandler handler)
{
    // A null handler leaves the session unstarted, so links keep queueing.
    if (!handler)
        return;
    m_handler = std::move(handler);

    const QUrl launchUrl = launchOptions.value(QString::fromLatin1(kLaunchOptionsURLKey)).toUrl();
    // Without a launch link but with links waiting, the "no link" answer (clicked-link flag false)
    // is skipped and the waiting links stand in for it.
    if (DeepLinkUrl::isDeepLink(launchUrl))
        deliver(resolve(launchUrl));
    else if (m_waiting.isEmpty())
        deliver({QVariantMap{{QString::fromLatin1(kDeepLinkClickedLinkKey), false}}, std::nullopt});

    // m_waiting is emptied before the loop. From here on m_handler is set, so new links go
    // straight to deliver() and no longer queue.
    const QList<Answer> waiting = std::exchange(m_waiting, {});
    for (const Answer &answer : waiting)
        deliver(answer);
}

bool DesktopDeepLinkClient::handleDeepLink(const QUrl &url)
{
    if (!DeepLinkUrl::isDeepLink(url))
        return false;
    if (m_handler)
        deliver(resolve(url));
    else
        m_waiting.append(resolve(url));
    return true;
}

bool DesktopDeepLinkClient::continueUserActivity(const QUrl &webpageUrl)
{
    // No activities are handed over between devices on the desktop; an app
    // link given as the activity's address is opened like any other.
    return handleDeepLink(webpageUrl);
}

void DesktopDeepLinkClient::deliver(const Answer &answer)
{
    // The task holds only a weak reference, which expires once the shared counter is released with
    // the client, so a late task does nothing. It reads m_handler when it runs, so a handler set
    // by a later session call receives it.
    const std::weak_ptr<int> alive = m_alive;
    MainQueue::async([this, alive, answer] {
        if (!alive.expired() && m_handler)
            m_handler(answer.params, answer.error);
    });
}

} // namespace orvio
