/*
 * Fills a title cover cell from an MYRNode and keeps its watched-progress bar in step with the
 * node. setNode sets the title and cover and, for nodes with showProgress, either draws the stored
 * progress or asks the service for the watched time. setProgress decides whether the bar shows,
 * stores the fraction on the node and animates the first fill. A progress notification redraws the
 * cell when its sender has the same nid as the cell's node, and prepareForReuse stops any
 * animation and clears the node before the cell shows another title.
 */
#include "screens/browse/MYRTitleCell.h"

#include "platform/NotificationCenter.h"
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/browse/MYRLabelFitting.h"
#include "screens/browse/MYRViewColors.h"
#include "service/MYRAPIAccessor.h"
#include "service/model/MYRNode.h"
#include "toolkit/WJStringAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJActivityIndicatorView.h" // completes WJWebImageView.h
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJLabelTextCache.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJWebImageView.h"

#include <QLabel>
#include <QPixmap>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

float durationOf(const MYRNode &node)
{
    const auto feature = node.feature();
    // A node with no feature has a duration of 0, which setProgress treats as no bar.
    return feature ? feature->duration().toFloat() : 0.0f;
}

} // namespace

MYRTitleCell::MYRTitleCell(QWidget *parent) : MYRCollectionViewCell(parent) {}

void MYRTitleCell::awakeFromNib()
{
    m_imageView = WJOutlet<WJWebImageView>(this, QStringLiteral("imageView"));
    m_titleLabel = WJOutlet<QLabel>(this, QStringLiteral("titleLabel"));
    m_deleteStateImageView = WJOutlet<QLabel>(this, QStringLiteral("deleteStateImageView"));
    m_progressBackgroundImageView = WJOutlet<QWidget>(this, QStringLiteral("progressBackgroundImageView"));
    m_progressView = WJOutlet<QWidget>(this, QStringLiteral("progressView"));
    if (m_titleLabel) {
        m_titleLabel->setTextFormat(Qt::PlainText);
        // The title is laid out once per title, not on every frame the cell moves.
        WJLabelTextCache::attach(m_titleLabel);
    }
    MYRViewColors::setTextColor(m_titleLabel, QColor(51, 51, 51));
    if (m_imageView)
        m_imageView->setDefaultImage(MYRBundleImages::named(QStringLiteral("defaultTitleCover.png")));

    // The notification's sender is taken as the node whose progress changed; updateProgress
    // ignores it unless its nid matches this cell's node.
    orvio::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(MYRScreenNotifications::kVideoProgressUpdated), nullptr,
        [this](const orvio::Notification &notification) {
            updateProgress(static_cast<const MYRNode *>(notification.sender));
        });
    renderProgressView();
    setEditMode(false);
}

void MYRTitleCell::placeTitleLabel(int y)
{
    if (m_titleLabel)
        WJView::setY(m_titleLabel, y);
}

void MYRTitleCell::renderProgressView()
{
    const bool show = m_node && m_node->showProgress();
    if (m_progressBackgroundImageView)
        m_progressBackgroundImageView->setVisible(show);
    if (m_progressView)
        m_progressView->setVisible(show);
    if (m_titleLabel) {
        placeTitleLabel(show ? kLabelYWithBar : kLabelYWithoutBar);
        WJView::setHeight(m_titleLabel, show ? kLabelHeightWithBar : kLabelHeightWithoutBar);
    }
    // The bar always restarts empty here; setProgress fills it.
    if (m_progressView)
        WJView::setWidth(m_progressView, 0);
}

void MYRTitleCell::prepareForReuse()
{
    MYRCollectionViewCell::prepareForReuse();
    // Stopping the animation deletes it, since it was started with DeleteWhenStopped, so no frame
    // lands on the next title.
    if (m_progressAnimation)
        m_progressAnimation->stop();
    setNode(nullptr);
    if (m_imageView)
        m_imageView->removeImage();
    renderProgressView();
    // Outside edit mode the badge is hidden. In edit mode it stays, and its picture follows the
    // selection.
    if (!m_editMode && m_deleteStateImageView)
        m_deleteStateImageView->hide();
}

void MYRTitleCell::setNode(const std::shared_ptr<MYRNode> &node)
{
    m_node = node;
    // A null node only clears m_node; the image and label are reset by prepareForReuse, not here.
    if (!node)
        return;
    if (WJStringAdditions::isNotEmpty(node->title()) && m_titleLabel) {
        m_titleLabel->setText(node->title());
        MYRLabelFitting::fitHeightWithinFrame(m_titleLabel);
    }
    const QString cover = node->mediumImageURL();
    if (WJStringAdditions::isNotEmpty(cover) && m_imageView)
        m_imageView->loadFromURL(cover, true, kCoverCachingTime);
    if (!node->showProgress())
        return;
    renderProgressView();
    // Once the node's bar has been shown, it is redrawn from the stored progress without a new
    // request.
    if (node->progressShowed())
        setProgress(node->progress());
    else
        requestWatchedTime(node);
}

void MYRTitleCell::requestWatchedTime(const std::shared_ptr<MYRNode> &node)
{
    // The answer belongs to the title it was asked for: it is stored on that
    // title, and drawn only while this cell still shows it (the cell may have
    // been reused for another title meanwhile).
    const QPointer<MYRTitleCell> cell(this);
    MYRAPIAccessor::getWatchedTimeForNode(node->nid(), [cell, node](double watched, const WJError &error) {
        // This check runs when the answer arrives, since by then the cell may be showing another
        // title.
        const bool shown = cell && cell->m_node == node;
        if (!error.isNull()) {
            // On an error the node's showProgress is turned off, so later setNode calls skip the
            // bar for it.
            node->setShowProgress(false);
            if (shown)
                cell->renderProgressView();
            return;
        }
        const float duration = durationOf(*node);
        // The fraction is watched seconds over duration: 1800 of 3600 gives 0.5. With no positive
        // duration the fraction is 0.
        const float fraction = duration > 0.0f ? float(watched) / duration : 0.0f;
        if (shown)
            cell->setProgress(fraction);
        else
            node->setProgress(std::clamp(fraction, 0.0f, 1.0f));
    });
}

void MYRTitleCell::setProgress(float progress)
{
    if (!m_node || !m_node->showProgress() || !m_progressView || !m_progressBackgroundImageView)
        return;
    // A local copy keeps the node alive for the finished handler even if m_node changes.
    const std::shared_ptr<MYRNode> node = m_node;
    if (m_progressAnimation)
        m_progressAnimation->stop();
    // The bar sits 1 point inside the track at the top and is 2 points shorter than the track.
    WJView::setY(m_progressView, WJView::y(m_progressBackgroundImageView) + 1);
    const int trackWidth = WJView::width(m_progressBackgroundImageView);
    const int barHeight = WJView::height(m_progressBackgroundImageView) - 2;
    const float duration = durationOf(*node);
    // NaN becomes 0 and anything over 1 becomes 1. A negative value gives negative watched
    // seconds, which falls into the no-bar case below.
    float fraction = std::isnan(progress) ? 0.0f : std::min(progress, 1.0f);
    const double watched = double(fraction) * duration;

    // A bar only for a positive duration, and not within the margin of either end.
    if (!(duration > 0.0f) || watched <= kProgressMargin || watched >= duration - kProgressMargin) {
        m_progressBackgroundImageView->hide();
        m_progressView->hide();
        placeTitleLabel(kLabelYWithoutBar);
        MYRLabelFitting::fitHeightWithinFrame(m_titleLabel);
        fraction = 0.0f;
    } else {
        m_progressBackgroundImageView->show();
        m_progressView->show();
        placeTitleLabel(kLabelYWithBar);
        MYRLabelFitting::fitHeightWithinFrame(m_titleLabel);
    }
    node->setProgress(fraction);

    // For example, a 150-point track at 0.5 fills 75 points.
    const int filled = int(std::lround(trackWidth * fraction));
    // After the first fill has finished, the bar is set at once without animating.
    if (node->progressShowed()) {
        WJView::setWidth(m_progressView, filled);
        WJView::setHeight(m_progressView, barHeight);
        return;
    }
    // A zero fill also zeroes the height, so the bar draws nothing.
    if (fraction > 0.0f) {
        WJView::setHeight(m_progressView, barHeight);
    } else {
        WJView::setHeight(m_progressView, 0);
        WJView::setWidth(m_progressView, 0);
    }
    // The first fill animates from the bar's current width to filled over 0.3 s. Only a finished
    // animation marks the node progressShowed, so an animation that was stopped runs again next
    // time.
    auto *animation = new QVariantAnimation(this);
    m_progressAnimation = animation;
    animation->setDuration(WJAnimationTiming::milliseconds(0.3));
    animation->setStartValue(WJView::width(m_progressView));
    animation->setEndValue(filled);
    // The guarded bar pointer lets the handlers skip the bar if it is destroyed mid-animation.
    const QPointer<QWidget> bar(m_progressView);
    connect(animation, &QVariantAnimation::valueChanged, this, [bar](const QVariant &width) {
        if (bar)
            WJView::setWidth(bar, width.toInt());
    });
    connect(animation, &QVariantAnimation::finished, this, [bar, filled, node] {
        if (bar)
            WJView::setWidth(bar, filled); // a zero-length animation sends no value
        node->setProgressShowed(true);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MYRTitleCell::updateProgress(const MYRNode *title)
{
    // The notification is ignored unless this cell shows a progress bar for a node with the
    // sender's nid.
    if (!title || !m_node || !m_node->showProgress() || m_node->nid() != title->nid())
        return;
    setProgress(title->progress());
}

void MYRTitleCell::setEditMode(bool editMode)
{
    m_editMode = editMode;
    // The badge picture is chosen before the badge is shown, so it matches the current selection.
    if (editMode)
        showBadge(isSelected());
    if (m_deleteStateImageView)
        m_deleteStateImageView->setVisible(editMode);
}

void MYRTitleCell::showBadge(bool selected)
{
    if (m_deleteStateImageView)
        m_deleteStateImageView->setPixmap(QPixmap::fromImage(
            MYRBundleImages::named(selected ? QStringLiteral("playlist_DeleteButton_selected.png")
                                            : QStringLiteral("playlist_DeleteButton.png"))));
}

void MYRTitleCell::setSelected(bool selected)
{
    MYRCollectionViewCell::setSelected(selected);
    // Outside edit mode, selection leaves the badge alone.
    if (!m_editMode || !m_deleteStateImageView)
        return;
    showBadge(selected);
}
