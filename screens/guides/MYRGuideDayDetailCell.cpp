/*
 * Implements the main row of a guide day's detail. The teaser is split into a title line and an
 * info line, shown with the metadata and the cover. Up to four buttons appear, and their
 * visibility and action codes follow the guide status passed to setGuideDay(). The action button
 * dispatches through MYRGuideActions::perform(), the play and playlist buttons go through
 * MYRGuideDayButtons, and the complete button flips the day's completed flag at the service and
 * then posts two notifications. resizeEvent() re-wraps the labels and keeps the action, playlist
 * and complete buttons at their form distance from the bottom.
 */
#include "screens/guides/MYRGuideDayDetailCell.h"

#include "platform/NotificationCenter.h"
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/guides/MYRGuideActions.h"
#include "screens/guides/MYRGuideDayButtons.h"
#include "screens/guides/MYRGuideText.h"
#include "service/MYRAPIAccessor.h"
#include "service/model/MYRGuideDay.h"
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

// Posted after each successful change to a day's completed flag, before the done-editing
// notification.
const char kRefreshCompletedGuideDays[] = "NOTIFICATION_REFRESH_COMPLETED_GUIDE_DAYS";

QFont titleFont()
{
    return MYRGuideText::font(QStringLiteral("Avenir-Medium"), 16);
}
QFont infoFont()
{
    return MYRGuideText::font(QStringLiteral("Avenir-Book"), 14);
}
QFont metadataFont()
{
    return MYRGuideText::font(QStringLiteral("Avenir-Book"), 12);
}

// A null view is ignored, so callers can pass optional outlets directly.
void showAndEnable(QWidget *view)
{
    if (!view)
        return;
    view->show();
    view->setEnabled(true);
}

} // namespace

MYRGuideDayDetailCell::MYRGuideDayDetailCell(QWidget *parent) : MYRCollectionViewCell(parent) {}

void MYRGuideDayDetailCell::awakeFromNib()
{
    m_imageView = WJOutlet<WJWebImageView>(this, QStringLiteral("imageView"));
    m_playButton = WJOutlet<QAbstractButton>(this, QStringLiteral("playButton"));
    m_activityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, QStringLiteral("activityIndicatorView"));
    m_titleLabel = WJOutlet<QLabel>(this, QStringLiteral("titleLabel"));
    m_infoLabel = WJOutlet<QLabel>(this, QStringLiteral("infoLabel"));
    m_metadataLabel = WJOutlet<QLabel>(this, QStringLiteral("metadataLabel"));
    m_actionButton = WJOutlet<MYRButton>(this, QStringLiteral("actionButton"));
    m_playlistButton = WJOutlet<MYRButton>(this, QStringLiteral("playlistButton"));
    m_completeButton = WJOutlet<MYRButton>(this, QStringLiteral("completeButton"));
    MYRGuideText::setPlainText(m_titleLabel, QString(), titleFont());
    MYRGuideText::setPlainText(m_infoLabel, QString(), infoFont());
    MYRGuideText::setPlainText(m_metadataLabel, QString(), metadataFont());
    if (m_playButton) {
        m_playButton->setIcon(QIcon(QPixmap::fromImage(MYRBundleImages::named(QStringLiteral("guide_play.png")))));
        m_playButton->setIconSize(m_playButton->size());
        connect(m_playButton, &QAbstractButton::clicked, this, &MYRGuideDayDetailCell::watchButtonTapped);
    }
    if (m_actionButton)
        connect(m_actionButton, &QPushButton::clicked, this, &MYRGuideDayDetailCell::actionButtonTapped);
    if (m_completeButton)
        connect(m_completeButton, &QPushButton::clicked, this, &MYRGuideDayDetailCell::completeButtonTapped);
    if (m_playlistButton)
        connect(m_playlistButton, &QPushButton::clicked, this, &MYRGuideDayDetailCell::playlistButtonTapped);
    // Each button's gap from the bottom is recorded once from the form geometry, and resizeEvent()
    // replays it.
    for (QWidget *button : {static_cast<QWidget *>(m_actionButton), static_cast<QWidget *>(m_playlistButton),
                            static_cast<QWidget *>(m_completeButton)}) {
        if (button)
            m_bottomAnchored.append({button, height() - button->y()});
    }
    // The buttons start hidden, disabled and on code 1 until setGuideDay() runs.
    prepareForReuse();
}

void MYRGuideDayDetailCell::prepareForReuse()
{
    MYRCollectionViewCell::prepareForReuse();
    m_guideDay.reset();
    if (m_imageView)
        m_imageView->removeImage();
    // Code 1 means SignIn on the action button and AddToPlaylist on the playlist button.
    for (MYRButton *button : {m_actionButton, m_playlistButton, m_completeButton}) {
        if (button)
            button->setAction(1);
    }
    // The action button is not hidden here, so it stays visible and keeps its last text across
    // reuse.
    for (QWidget *button : {static_cast<QWidget *>(m_playlistButton), static_cast<QWidget *>(m_completeButton),
                            static_cast<QWidget *>(m_playButton)}) {
        if (button) {
            button->hide();
            button->setEnabled(false);
        }
    }
}

// Example: the teaser "Morning flow\n\nBreathe deeply\nextra" gives ("Morning flow", "Breathe
// deeply"). Empty lines are skipped, lines beyond the second are dropped, and a missing line reads
// as "".
QPair<QString, QString> MYRGuideDayDetailCell::teaserLines(const MYRGuideDay *day)
{
    QStringList lines;
    for (const QString &line : MYRGuideDayButtons::teaserValue(day).split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            lines << line;
    }
    return {lines.value(0), lines.value(1)};
}

int MYRGuideDayDetailCell::heightForTitle(const QString &title, const QString &text, const QString &metadataText,
                                          int width)
{
    const int texts = MYRGuideText::heightForText(title, titleFont(), width)
                      + MYRGuideText::heightForText(text, infoFont(), width)
                      + MYRGuideText::heightForText(metadataText, metadataFont(), width);
    // Example: heights of 20, 40 and 18 plus the margin give a total below the minimum, so the
    // minimum is returned; larger texts give their own sum.
    return std::max(texts + kTextsMargin, kMinimumHeight);
}

int MYRGuideDayDetailCell::heightForGuideDay(const MYRGuideDay *day, int width)
{
    // This uses the same split as setGuideDay(), so the measured height matches what the labels
    // show.
    const auto [title, info] = teaserLines(day);
    return heightForTitle(title, info, day ? day->metadataString() : QString(), width);
}

void MYRGuideDayDetailCell::setGuideDay(const std::shared_ptr<MYRGuideDay> &day, int guideStatus)
{
    m_guideDay = day;
    const auto [title, info] = teaserLines(day.get());
    if (m_titleLabel)
        m_titleLabel->setText(title);
    if (m_infoLabel)
        m_infoLabel->setText(info);
    if (m_metadataLabel)
        m_metadataLabel->setText(day ? day->metadataString() : QString());
    layoutTexts();
    if (m_imageView) {
        m_imageView->removeImage();
        if (day)
            m_imageView->loadFromURL(day->largeImageURL(), true, MYRTitleCell::kCoverCachingTime);
    }

    // Statuses 1 to 3 match the guide action codes. Any other status leaves the buttons as
    // prepareForReuse() set them.
    switch (guideStatus) {
    case 1:
        if (m_actionButton) {
            m_actionButton->setText(QStringLiteral("LOG IN / SIGN UP"));
            m_actionButton->setAction(MYRGuideActions::SignIn);
        }
        break;
    case 2:
        if (m_actionButton) {
            m_actionButton->setText(QStringLiteral("GET STARTED"));
            m_actionButton->setAction(MYRGuideActions::Join);
        }
        showAndEnable(m_playlistButton);
        break;
    case 3:
        if (m_actionButton) {
            m_actionButton->setText(QStringLiteral("WATCH NOW"));
            // actionButtonTapped() serves GoToCurrentDay by running this row's own watch.
            m_actionButton->setAction(MYRGuideActions::GoToCurrentDay); // watch, on this row
        }
        showAndEnable(m_playButton);
        showAndEnable(m_completeButton);
        showAndEnable(m_playlistButton);
        // With no delegate, the day reads as not completed.
        showCompleted(m_delegate && m_delegate->isGuideDayCompleted(day));
        break;
    default:
        break;
    }
    // The playlist state is keyed by the day's feature nid, the same id that
    // playlistButtonTapped() toggles.
    if (guideStatus == 2 || guideStatus == 3) {
        const QString featureNid = day && day->feature() ? day->feature()->nid() : QString();
        MYRGuideDayButtons::showPlaylistStateOf(m_playlistButton, featureNid);
    }
}

void MYRGuideDayDetailCell::showCompleted(bool completed)
{
    if (!m_completeButton)
        return;
    m_completeButton->setIcon(completed ? MYRGuideDayButtons::buttonIcon(QStringLiteral("yoga_checkmark.png"))
                                        : QIcon());
    // The icon is square at half the button's height, and a completed day shows the white-tinted
    // checkmark.
    m_completeButton->setIconSize(QSize(m_completeButton->height() / 2, m_completeButton->height() / 2));
    m_completeButton->setText(completed ? QStringLiteral("MARK AS UNCOMPLETED") : QStringLiteral("MARK AS COMPLETED"));
    // completeButtonTapped() reads this code to choose the direction of the next request.
    m_completeButton->setAction(completed ? MarkUncompleted : MarkCompleted);
}

void MYRGuideDayDetailCell::watchButtonTapped()
{
    const std::shared_ptr<MYRGuideDay> day = m_guideDay;
    const QString featureNid = day && day->feature() ? day->feature()->nid() : QString();
    const QPointer<MYRGuideDayDetailCell> cell(this);
    MYRGuideDayButtons::watch(m_playButton, m_activityIndicatorView, featureNid, day,
                              [cell](const QUrl &url, const std::shared_ptr<MYRNode> &node) {
                                  if (cell && cell->m_delegate)
                                      cell->m_delegate->playMediaWithURL(url, node);
                              });
}

void MYRGuideDayDetailCell::actionButtonTapped()
{
    if (!m_actionButton)
        return;
    const std::shared_ptr<MYRGuide> guide = m_guideDay ? m_guideDay->parent_guide() : nullptr;
    // The callback captures `this` and is run only from within perform() itself, while the cell is
    // still alive.
    MYRGuideActions::perform(m_actionButton, m_actionButton->action(), guide, [this] { watchButtonTapped(); });
}

void MYRGuideDayDetailCell::completeButtonTapped()
{
    if (!m_completeButton)
        return;
    // Any code other than MarkUncompleted requests completion.
    const bool complete = m_completeButton->action() != MarkUncompleted;
    m_completeButton->setEnabled(false);
    const QPointer<MYRGuideDayDetailCell> cell(this);
    MYRAPIAccessor::setCompletedValue(complete, m_guideDay, [cell](bool success, const WJError &) {
        if (cell && cell->m_completeButton)
            cell->m_completeButton->setEnabled(true);
        if (!success) {
            MYRScreenNavigator::shared().showUnexpectedError();
            return;
        }
        if (cell && cell->m_completeButton)
            cell->showCompleted(cell->m_completeButton->action() != MarkUncompleted);
        orvio::NotificationCenter &center = orvio::NotificationCenter::defaultCenter();
        // Both notifications are posted even if the cell was deleted while the request was out.
        center.postNotification(QString::fromLatin1(kRefreshCompletedGuideDays));
        center.postNotification(QString::fromLatin1(MYRScreenNotifications::kDoneEditingGuides));
    });
}

void MYRGuideDayDetailCell::playlistButtonTapped()
{
    const QString featureNid = m_guideDay && m_guideDay->feature() ? m_guideDay->feature()->nid() : QString();
    MYRGuideDayButtons::togglePlaylist(m_playlistButton, featureNid);
}

void MYRGuideDayDetailCell::layoutTexts()
{
    // The labels are stacked from kTextsTop, each at its wrapped height for its current width,
    // with no gap for a missing label.
    int y = kTextsTop;
    for (QLabel *label : {m_titleLabel, m_infoLabel, m_metadataLabel}) {
        if (!label)
            continue;
        const int height = MYRGuideText::heightForText(label->text(), label->font(), label->width());
        label->setGeometry(label->x(), y, label->width(), height);
        y += height;
    }
}

void MYRGuideDayDetailCell::resizeEvent(QResizeEvent *event)
{
    MYRCollectionViewCell::resizeEvent(event);
    // The texts take the width the row's height was worked out for.
    const int textWidth = width() - (m_titleLabel ? m_titleLabel->x() : 0) - 30;
    // Example: a 600 px row with the title at x 200 gives labels 370 px wide; a negative result is
    // clamped to 0.
    for (QLabel *label : {m_titleLabel, m_infoLabel, m_metadataLabel}) {
        if (label)
            label->resize(std::max(0, textWidth), label->height());
    }
    layoutTexts();
    // Each recorded button keeps its form gap; for example, a 52 px gap in a 300 px row puts the
    // button at y 248.
    for (const auto &[button, fromBottom] : std::as_const(m_bottomAnchored))
        button->move(button->x(), height() - fromBottom);
}
