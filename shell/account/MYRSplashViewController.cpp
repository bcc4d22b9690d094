/*
 * Runs the first account screen. After the form loads, it wires the start, preview, log-in and
 * sign-up buttons found in the view. Each time the screen appears, it hides and disables log-in
 * and sign-up while the shared user accessor reports a login. The preview button chains two API
 * calls: the app-info answer gives a media nid, and the media answer gives a stream address. That
 * address goes to showVideoWithURL, which emits videoRequested and hands it to the process-wide
 * presenter installed through setVideoPresenter. m_playerPresented records that a reel went out,
 * so a repeated didEndPlaying emits playerDismissed once.
 */
#include "shell/account/MYRSplashViewController.h"

#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "toolkit/WJURLAdditions.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>
#include <QDebug>
#include <QJsonObject>
#include <QPointer>

namespace {

// A function-local static, so one presenter is shared by every splash and is built on first use;
// an empty std::function means none is installed.
MYRSplashViewController::VideoPresenter &presenter()
{
    static MYRSplashViewController::VideoPresenter installed;
    return installed;
}

} // namespace

void MYRSplashViewController::setVideoPresenter(VideoPresenter videoPresenter)
{
    // Replaces any earlier presenter; installing an empty function sends showVideoWithURL back to
    // only logging the reel.
    presenter() = std::move(videoPresenter);
}

MYRSplashViewController::MYRSplashViewController(QObject *parent) : MYRViewController(parent) {}

void MYRSplashViewController::viewDidLoad()
{
    MYRViewController::viewDidLoad();
    QWidget *root = view();
    // Outlets are looked up by object name in the loaded form; a button the form lacks leaves the
    // QPointer null and its wiring below is skipped.
    m_loginButton = WJOutlet<QAbstractButton>(root, QStringLiteral("loginButton"));
    m_signupButton = WJOutlet<QAbstractButton>(root, QStringLiteral("signupButton"));
    // The start and preview buttons are wired only when present and are not kept as members.
    if (auto *start = WJOutlet<QAbstractButton>(root, QStringLiteral("startButton")))
        connect(start, &QAbstractButton::clicked, this, &MYRSplashViewController::startTapped);
    if (auto *preview = WJOutlet<QAbstractButton>(root, QStringLiteral("previewButton")))
        connect(preview, &QAbstractButton::clicked, this, &MYRSplashViewController::previewTapped);
    if (m_loginButton) {
        connect(m_loginButton, &QAbstractButton::clicked, this, [this] {
            // The storyboard is looked up at click time, not cached; when storyboardOf returns
            // null the click does nothing.
            if (auto *storyboard = MYRIntroStoryboard::storyboardOf(this))
                storyboard->performSegue(QStringLiteral("toLogin"));
        });
    }
    if (m_signupButton) {
        connect(m_signupButton, &QAbstractButton::clicked, this, [this] {
            if (auto *storyboard = MYRIntroStoryboard::storyboardOf(this))
                storyboard->performSegue(QStringLiteral("toSignup"));
        });
    }
    // Called once here so the buttons match the session as soon as the view exists.
    viewWillAppear();
}

void MYRSplashViewController::viewWillAppear()
{
    const auto session = MYRUserAccessor::sharedInstance();
    // A missing user accessor counts as signed out, so log-in and sign-up stay shown.
    const bool signedIn = session && session->loggedIn();
    for (QAbstractButton *button : {m_loginButton.data(), m_signupButton.data()}) {
        // A button destroyed since viewDidLoad leaves its QPointer null and is skipped.
        if (!button)
            continue;
        button->setEnabled(!signedIn);
        button->setVisible(!signedIn);
    }
}

void MYRSplashViewController::startTapped()
{
    MYRAppController::sharedInstance()->displayMainHome();
}

void MYRSplashViewController::previewTapped()
{
    // Both callbacks check this guard, so a splash destroyed before an answer arrives is never
    // touched.
    QPointer<MYRSplashViewController> self(this);
    MYRAPIAccessor::callEndpoint(QStringLiteral("appinfo/appletv4"), [self](auto *, const WJResult &json,
                                                                              const WJError &) {
        if (!self)
            return;
        const QJsonValue nid = json.dictionary()
                                   .value(QStringLiteral("appInfo"))
                                   .toObject()
                                   .value(QStringLiteral("sizzelReel"))
                                   .toObject()
                                   .value(QStringLiteral("nid"));
        // The nid may come as a JSON string or a number; a number such as 42.0 becomes "42"
        // through the integer cast, so no decimal point reaches the media path.
        QString nidText = nid.isString() ? nid.toString() : QString();
        if (nid.isDouble())
            nidText = QString::number(qint64(nid.toDouble()));
        if (nidText.isEmpty())
            return; // no reel: nothing to show
        // Percent-encoding keeps characters such as '/' or '?' in the nid inside the single path
        // segment after media/.
        const QString address =
            MYRAPIAccessor::urlForEndpoint(QStringLiteral("media/") + QString::fromLatin1(QUrl::toPercentEncoding(nidText)));
        MYRAPIAccessor::postURL(address, [self](auto *, const WJResult &reply, const WJError &) {
            if (!self)
                return;
            const QString stream = reply.dictionary()
                                       .value(QStringLiteral("mediaUrls"))
                                       .toObject()
                                       .value(QStringLiteral("bcHLS"))
                                       .toString();
            // A missing mediaUrls or bcHLS key yields an empty string, which showVideoWithURL
            // drops.
            self->showVideoWithURL(stream);
        });
    });
}

void MYRSplashViewController::showVideoWithURL(const QString &url)
{
    // A reel without a stream address shows nothing rather than an empty player.
    const QUrl address(url);
    if (url.isEmpty() || !WJURLAdditions::isWebURL(address))
        return;
    // Set before the presenter runs, so a presenter that calls didEndPlaying straight away still
    // produces playerDismissed.
    m_playerPresented = true;
    emit videoRequested(address);
    if (presenter())
        presenter()(address, this);
    else
        qInfo().noquote() << "Splash: preview reel ready, no player installed";
}

void MYRSplashViewController::didEndPlaying()
{
    // An end with no reel presented, or a second end for the same reel, emits nothing.
    if (!m_playerPresented)
        return;
    m_playerPresented = false;
    emit playerDismissed();
}
