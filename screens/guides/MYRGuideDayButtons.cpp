/*
 * Holds the helpers that both guide day rows use: button icons tinted white and cached by image
 * name, the playlist button's look and action code, the two-step playlist toggle, and the
 * media-address request made before playback. togglePlaylist() takes its direction from the
 * button's action code, so showPlaylistState() must have set that code first. The service
 * callbacks capture widgets through QPointer, so a row deleted while a request is out is simply
 * skipped.
 */
#include "screens/guides/MYRGuideDayButtons.h"

#include "platform/NotificationCenter.h"
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/MYRScreenNotifications.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRButton.h"
#include "toolkit/views/WJActivityIndicatorView.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace MYRGuideDayButtons {

QIcon buttonIcon(const QString &imageName)
{
    // The cache lives for the whole process and is keyed by image name, so each distinct image is
    // tinted only once and later calls return the stored icon.
    static QHash<QString, QIcon> made;
    auto found = made.constFind(imageName);
    if (found == made.constEnd()) {
        // The image is converted to premultiplied ARGB32 so that the painter has an alpha channel
        // to draw against.
        QImage image = MYRBundleImages::named(imageName).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // SourceIn keeps each pixel's alpha and replaces its colour: opaque pixels turn white,
        // semi-transparent pixels turn white at the same alpha, and transparent pixels stay empty.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), Qt::white);
        painter.end();
        // insert() returns an iterator to the new entry, and the return below reuses it.
        found = made.insert(imageName, QIcon(QPixmap::fromImage(image)));
    }
    return *found;
}

void showPlaylistState(MYRButton *button, bool inPlaylist)
{
    if (!button)
        return;
    const QString image = inPlaylist ? QStringLiteral("video_detail_remove_from_playlist.png")
                                     : QStringLiteral("video_detail_add_to_playlist.png");
    button->setIcon(buttonIcon(image));
    // The icon is square at half the button's current height; for example, a 60 px button gets a
    // 30×30 icon.
    button->setIconSize(QSize(button->height() / 2, button->height() / 2));
    button->setText(inPlaylist ? QStringLiteral("REMOVE FROM PLAYLIST") : QStringLiteral("ADD TO PLAYLIST"));
    // togglePlaylist() reads this code on the next tap to choose between adding and removing.
    button->setAction(inPlaylist ? RemoveFromPlaylist : AddToPlaylist);
}

void showPlaylistStateOf(MYRButton *button, const QString &nodeId)
{
    showPlaylistState(button, MYRUserAccessor::sharedInstance()->isNodeWithIdInPlaylist(nodeId));
}

void togglePlaylist(MYRButton *button, const QString &nodeId)
{
    if (!button)
        return;
    const QPointer<MYRButton> pressed(button);
    // Any code other than RemoveFromPlaylist counts as an add, including the AddToPlaylist code
    // that a reused cell is reset to.
    const bool add = button->action() != RemoveFromPlaylist;
    button->setEnabled(false);
    // The fetch yields the node object itself, which addItemToPlaylist() stores in the session's
    // list; the flag request then uses that node's nid.
    MYRAPIAccessor::getNodeWithNodeId(nodeId, [pressed, add](const std::shared_ptr<WJObject> &object,
                                                             const WJError &error) {
        const std::shared_ptr<MYRNode> title = std::dynamic_pointer_cast<MYRNode>(object);
        // A fetch error, or an answer that is not an MYRNode, only re-enables the button; no popup
        // is shown.
        if (!error.isNull() || !title) {
            if (pressed)
                pressed->setEnabled(true);
            return;
        }
        MYRAPIAccessor::setFlagValue(add, title->nid(), [pressed, title](bool success, const WJError &) {
            if (pressed)
                pressed->setEnabled(true);
            if (!success) {
                MYRScreenNavigator::shared().showUnexpectedError();
                return;
            }
            const std::shared_ptr<MYRUserAccessor> session = MYRUserAccessor::sharedInstance();
            // By the button's code when the answer comes, as it shows now.
            const bool wasIn = pressed ? pressed->action() == RemoveFromPlaylist : false;
            if (wasIn)
                session->removeItemFromPlaylistWithNodeId(title->nid());
            else
                session->addItemToPlaylist(title);
            // If the button was deleted, the QPointer gives null here and showPlaylistState()
            // returns at once.
            showPlaylistState(pressed, !wasIn);
            orvio::NotificationCenter::defaultCenter().postNotification(
                QString::fromLatin1(MYRScreenNotifications::kRefreshPlaylist));
        });
    });
}

void watch(QAbstractButton *playButton, WJActivityIndicatorView *spinner, const QString &featureNid,
           const std::shared_ptr<MYRNode> &node,
           std::function<void(const QUrl &url, const std::shared_ptr<MYRNode> &node)> play)
{
    // With an empty id, the button stays enabled and the spinner never starts.
    if (featureNid.isEmpty()) {
        MYRScreenNavigator::shared().showUnexpectedError();
        return;
    }
    const QPointer<QAbstractButton> button(playButton);
    const QPointer<WJActivityIndicatorView> activity(spinner);
    if (button)
        button->setEnabled(false);
    if (activity)
        activity->startAnimating();
    // `node` is captured as a shared_ptr, so it lives until the answer arrives. `play` is moved
    // into the callback.
    MYRAPIAccessor::getMediaURLForId(featureNid, [button, activity, node, play = std::move(play)](
                                                     const QString &mediaURL, const WJError &error) {
        if (activity)
            activity->stopAnimating();
        if (button)
            button->setEnabled(true);
        // The spinner and the button are restored before this check, so they recover on an error
        // or an empty address too.
        if (!error.isNull() || mediaURL.isEmpty())
            return;
        if (play)
            play(QUrl(mediaURL), node);
    });
}

QString teaserValue(const MYRNode *node)
{
    // Each link of the chain can be missing: the node, its fields, the teaser list, or the first
    // record. Any gap gives a null QString.
    if (!node || !node->fields() || node->fields()->teaser().isEmpty() || !node->fields()->teaser().first())
        return QString();
    return node->fields()->teaser().first()->value().toString();
}

} // namespace MYRGuideDayButtons
