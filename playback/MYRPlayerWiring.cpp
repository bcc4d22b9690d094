#include "playback/MYRPlayerWiring.h"

#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerCasting.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerPlaylistStrip.h"
#include <QAbstractItemModel> // needed before the collection view header

#include "screens/browse/MYRPlaylistView.h"
#include "shell/MYRAppController.h"
#include "toolkit/views/WJViewFactory.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

// Calls `resized` after each resize of the object it filters.
class ResizeHook : public QObject
{
public:
    ResizeHook(std::function<void()> resized, QObject *parent) : QObject(parent), m_resized(std::move(resized)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        return false;
    }

private:
    std::function<void()> m_resized;
};

// The strip's word while the playlist has no title ("0 TITLES", as the
// playlist screen's header counts them), over the strip, so that MY PLAYLIST
// opens something the viewer can see even then.
void addEmptyLabel(MYRPlaylistView *strip)
{
    auto *label = new QLabel(strip);
    label->setObjectName(QStringLiteral("emptyPlaylistLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 16pt;"));
    label->hide();
    const QPointer<QLabel> guard(label);
    const auto update = [strip, guard] {
        if (!guard)
            return;
        guard->setText(QStringLiteral("%1 TITLES").arg(strip->totalResults()));
        guard->setGeometry(strip->rect());
        guard->setVisible(strip->totalResults() == 0);
        guard->raise();
    };
    if (QAbstractItemModel *model = strip->collectionView() ? strip->collectionView()->model() : nullptr)
        QObject::connect(model, &QAbstractItemModel::modelReset, label, update);
    strip->installEventFilter(new ResizeHook(update, label));
}

} // namespace

namespace MYRPlayerWiring {

void installPlaylistStrip()
{
    MYRPlayerControlsViewController::setPlaylistViewFactory([](QWidget *parent) -> QWidget * {
        auto *strip = WJView::viewFactory<MYRPlaylistView>();
        if (!strip)
            return nullptr;
        strip->setIsHorizontal(true); // before it joins its parent
        strip->setParent(parent);
        addEmptyLabel(strip);
        return strip;
    });
    MYRPlaylistView::setStripHandler(&MYRPlayerPlaylistStrip::stripTapped);
}

void install(std::function<void(const QString &, bool)> logAnalyticsEvent, std::function<void()> updateFullAnalytics)
{
    installPlaylistStrip();
    MYRPlayerControlsViewController::setTrackAnalytics(&MYRAppController::trackAnalytics);
    MYRPlayerCasting::setHooks({&MYRAppController::displayAlertWithMessage, std::move(logAnalyticsEvent)});
    MYRPlayerStripHooks strip;
    // The not-authorized text is shown as it is, under the error title.
    strip.showError = [](const QString &text) { MYRAppController::showError(text); };
    strip.showUnexpectedError = &MYRAppController::showUnexpectedError;
    strip.switchToDetailsView = [](const std::shared_ptr<MYRNode> &title, bool loadAnalytics) {
        MYRAppController::sharedInstance()->switchToDetailsViewForTitle(title, loadAnalytics);
        // The new details screen joins the frame the picture lies in, on
        // top: the playback goes on over it, its picture and controls in front.
        if (QWidget *picture = MYRMoviePlayerController::sharedPlayer()->view(); picture && picture->parentWidget())
            picture->raise();
        if (QWidget *controls = MYRPlayerControlsViewController::sharedInstance()->view(); controls && controls->parentWidget())
            controls->raise();
    };
    strip.trackAnalytics = &MYRAppController::trackAnalytics;
    strip.updateFullAnalytics = std::move(updateFullAnalytics);
    MYRPlayerPlaylistStrip::setHooks(std::move(strip));
}

void uninstall()
{
    MYRPlayerControlsViewController::setPlaylistViewFactory({});
    MYRPlaylistView::setStripHandler(nullptr);
    MYRPlayerControlsViewController::setTrackAnalytics({});
    MYRPlayerCasting::setHooks({});
    MYRPlayerPlaylistStrip::setHooks({});
}

} // namespace MYRPlayerWiring
