/*
 * Implements a bonus video row in a guide day's detail list. awakeFromNib() binds the form's
 * children, connects the play and playlist taps, records the playlist button's gap from the bottom
 * and then resets the cell. setNode() fills and lays out the texts, loads the picture, and shows
 * the buttons only for a subscriber. The static height functions measure with the same fonts the
 * labels use, and resizeEvent() re-wraps the labels and keeps the playlist button at its gap from
 * the bottom. Watch taps go through MYRGuideDayButtons::watch() and end at the delegate.
 */
#include "screens/guides/MYRGuideDayDetailBonusCell.h"

#include "screens/MYRBundleImages.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/guides/MYRGuideActions.h"
#include "screens/guides/MYRGuideDayButtons.h"
#include "screens/guides/MYRGuideText.h"
#include "service/model/MYRNode.h"
#include "shell/MYRButton.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJWebImageView.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// The height functions and the labels both use these fonts, so a measured row height matches the
// text as drawn.
QFont titleFont()
{
    return MYRGuideText::font(QStringLiteral("Avenir-Medium"), 16);
}
QFont infoFont()
{
    return MYRGuideText::font(QStringLiteral("Avenir-Book"), 14);
}

} // namespace

MYRGuideDayDetailBonusCell::MYRGuideDayDetailBonusCell(QWidget *parent) : MYRCollectionViewCell(parent) {}

void MYRGuideDayDetailBonusCell::awakeFromNib()
{
    m_imageView = WJOutlet<WJWebImageView>(this, QStringLiteral("imageView"));
    m_activityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, QStringLiteral("activityIndicatorView"));
    m_playButton = WJOutlet<QAbstractButton>(this, QStringLiteral("playButton"));
    m_titleLabel = WJOutlet<QLabel>(this, QStringLiteral("titleLabel"));
    m_infoLabel = WJOutlet<QLabel>(this, QStringLiteral("infoLabel"));
    m_playlistButton = WJOutlet<MYRButton>(this, QStringLiteral("playlistButton"));
    MYRGuideText::setPlainText(m_titleLabel, QString(), titleFont());
    MYRGuideText::setPlainText(m_infoLabel, QString(), infoFont());
    if (m_playButton) {
        m_playButton->setIcon(QIcon(QPixmap::fromImage(MYRBundleImages::named(QStringLiteral("guide_play.png")))));
        m_playButton->setIconSize(m_playButton->size());
        connect(m_playButton, &QAbstractButton::clicked, this, &MYRGuideDayDetailBonusCell::watchButtonTapped);
    }
    if (m_playlistButton) {
        // This gap is measured once from the form's geometry. For example, a 182-tall form with
        // the button at y 130 gives 52, so a 240-tall row puts the button at y 188.
        m_playlistFromBottom = height() - m_playlistButton->y();
        connect(m_playlistButton, &QPushButton::clicked, this, &MYRGuideDayDetailBonusCell::playlistButtonTapped);
    }
    // Resetting here hides and disables both buttons, so a fresh cell starts in the same state as
    // a recycled one before setNode().
    prepareForReuse();
}

void MYRGuideDayDetailBonusCell::prepareForReuse()
{
    MYRCollectionViewCell::prepareForReuse();
    setNode(nullptr);
    if (m_imageView)
        m_imageView->removeImage();
    // The Add code replaces any Remove code left by the previous node, so a stale code cannot
    // steer the next toggle.
    if (m_playlistButton)
        m_playlistButton->setAction(MYRGuideDayButtons::AddToPlaylist);
    // The casts give the initializer list one element type for the MYRButton and QAbstractButton
    // members.
    for (QWidget *button : {static_cast<QWidget *>(m_playlistButton), static_cast<QWidget *>(m_playButton)}) {
        if (button) {
            button->hide();
            button->setEnabled(false);
        }
    }
}

int MYRGuideDayDetailBonusCell::heightForTitle(const QString &title, const QString &text, int width)
{
    const int texts = MYRGuideText::heightForText(title, titleFont(), width)
                      + MYRGuideText::heightForText(text, infoFont(), width);
    // Examples: a 20 px title plus 40 px of teaser plus the 48 px margin is 108, which gives the
    // 182 minimum; 100 + 80 + 48 gives 228.
    return std::max(texts + kTextsMargin, kMinimumHeight);
}

int MYRGuideDayDetailBonusCell::heightForGuideDay(const MYRNode *video, int width)
{
    return heightForTitle(video ? video->title() : QString(), MYRGuideDayButtons::teaserValue(video), width);
}

void MYRGuideDayDetailBonusCell::setNode(const std::shared_ptr<MYRNode> &node)
{
    m_node = node;
    if (m_titleLabel)
        m_titleLabel->setText(node ? node->title() : QString());
    if (m_infoLabel)
        m_infoLabel->setText(MYRGuideDayButtons::teaserValue(node.get()));
    // Layout runs before the null return, so clearing the node also shrinks the labels to fit
    // their empty text.
    layoutTexts();
    if (!node)
        return;
    if (m_imageView) {
        m_imageView->removeImage();
        // The old picture is removed first so that it does not stay on screen while the new one
        // loads.
        m_imageView->loadFromURL(node->largeImageURL(), true, MYRTitleCell::kCoverCachingTime);
    }
    // Watch and playlist are offered to a subscriber (the stored account
    // summary); otherwise the buttons stay as they are (hidden after a reuse).
    if (MYRGuideActions::userHasSubscription()) {
        for (QWidget *button : {static_cast<QWidget *>(m_playlistButton), static_cast<QWidget *>(m_playButton)}) {
            if (button) {
                button->show();
                button->setEnabled(true);
            }
        }
        // Sets the playlist button's icon, text and code from the session's playlist, using the
        // node's own nid.
        MYRGuideDayButtons::showPlaylistStateOf(m_playlistButton, node->nid());
    }
}

void MYRGuideDayDetailBonusCell::watchButtonTapped()
{
    const std::shared_ptr<MYRNode> video = m_node;
    const QString featureNid = video && video->feature() ? video->feature()->nid() : QString();
    // The delegate is looked up when the address arrives, not at the tap, and only if the cell
    // still exists.
    const QPointer<MYRGuideDayDetailBonusCell> cell(this);
    MYRGuideDayButtons::watch(m_playButton, m_activityIndicatorView, featureNid, video,
                              [cell](const QUrl &url, const std::shared_ptr<MYRNode> &node) {
                                  if (cell && cell->m_delegate)
                                      cell->m_delegate->playMediaWithURL(url, node);
                              });
}

void MYRGuideDayDetailBonusCell::playlistButtonTapped()
{
    // The bonus row toggles the node's own nid, whereas the main day row uses its feature's nid.
    MYRGuideDayButtons::togglePlaylist(m_playlistButton, m_node ? m_node->nid() : QString());
}

void MYRGuideDayDetailBonusCell::layoutTexts()
{
    // The labels are stacked from kTextsTop (12), each one taking its wrapped height; a missing
    // label leaves no gap.
    int y = kTextsTop;
    for (QLabel *label : {m_titleLabel, m_infoLabel}) {
        if (!label)
            continue;
        const int height = MYRGuideText::heightForText(label->text(), label->font(), label->width());
        label->setGeometry(label->x(), y, label->width(), height);
        y += height;
    }
}

void MYRGuideDayDetailBonusCell::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first, then the label widths are taken from the new cell
    // width with a 10 px right margin.
    MYRCollectionViewCell::resizeEvent(event);
    // The texts take the width the row's height was worked out for.
    const int textWidth = width() - (m_titleLabel ? m_titleLabel->x() : 0) - 10;
    for (QLabel *label : {m_titleLabel, m_infoLabel}) {
        if (label)
            label->resize(std::max(0, textWidth), label->height());
    }
    layoutTexts();
    // The button keeps the bottom gap recorded in awakeFromNib(), whatever height the row gets.
    if (m_playlistButton)
        m_playlistButton->move(m_playlistButton->x(), height() - m_playlistFromBottom);
}
