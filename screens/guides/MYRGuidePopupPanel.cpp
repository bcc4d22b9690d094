/*
 * Drives the shared pop-up. awakeFromNib binds the grey-out and the card, makes an animator over
 * them and wires the close button and the Escape key. show() puts the panel under the main frame
 * and plays the pop-in keyframes; closeTapped plays the pop-out and detaches the panel.
 * resizeEvent keeps the grey-out full size and the card centred, and subclasses choose through
 * preparesCardOnMove whether each parent change resets the card.
 */
#include "screens/guides/MYRGuidePopupPanel.h"

#include "screens/MYRScreenNavigator.h"
#include "shell/MYRBackKey.h"
#include "shell/MYRPopupAnimator.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewFrame.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>

MYRGuidePopupPanel::MYRGuidePopupPanel(QWidget *parent) : QWidget(parent) {}

void MYRGuidePopupPanel::awakeFromNib()
{
    m_grayoutView = WJOutlet<QWidget>(this, QStringLiteral("grayoutView"));
    m_popupView = WJOutlet<QWidget>(this, QStringLiteral("popupView"));
    m_animator = new MYRPopupAnimator(m_grayoutView, m_popupView, this);
    if (auto *close = WJOutlet<QAbstractButton>(this, QStringLiteral("closeButton")))
        connect(close, &QAbstractButton::clicked, this, &MYRGuidePopupPanel::closeTapped);
    MYRBackKey::registerControl(WJOutlet<QAbstractButton>(this, QStringLiteral("closeButton")), this); // Escape closes it
    // The card's shadow: black, radius 25, opacity 0.3, no offset.
    if (m_popupView)
        MYRPopupAnimator::applyShadow(m_popupView);
    if (preparesCardOnMove())
        prepareCard();
}

bool MYRGuidePopupPanel::event(QEvent *event)
{
    // The base handles the event first, so the new parent is already in place; this runs both when
    // show attaches the panel and when closeTapped detaches it.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::ParentChange && preparesCardOnMove())
        prepareCard();
    return result;
}

void MYRGuidePopupPanel::prepareCard()
{
    if (m_animator)
        m_animator->setFrame({0.0, 1.0, 0.0}); // clear grey-out, card hidden
    if (m_popupView)
        m_popupView->hide();
}

void MYRGuidePopupPanel::show()
{
    QWidget *host = MYRScreenNavigator::shared().mainFrameView();
    // Without a main frame or an animator the call does nothing, and the panel stays as it was.
    if (!host || !m_animator)
        return;
    // The origin stays where the application placed the panel.
    WJView::setSize(this, host->size());
    // Only done when the panel is not already under the host; a reparented widget is hidden, so
    // QWidget::show follows.
    if (parentWidget() != host)
        setParent(host);
    QWidget::show();
    raise();
    // The grey-out keeps its current alpha while the card restarts at scale 0.1, so showing an
    // open panel pops the card in again without resetting the grey-out.
    m_animator->setFrame({m_animator->frame().grayoutAlpha, 0.1, 0.0});
    const QPointer<MYRGuidePopupPanel> self(this);
    // Each keyframe is a duration and a target frame: about 0.233 s to scale 1.15, then 0.175 s to
    // 0.9 and 0.175 s to 1, with the grey-out and the card at full alpha.
    m_animator->animate({{kPopInSeconds / 1.5, {1.0, 1.15, 1.0}},
                         {kPopInSeconds / 2.0, {1.0, 0.9, 1.0}},
                         {kPopInSeconds / 2.0, {1.0, 1.0, 1.0}}},
                        [self] {
                            // The QPointer skips the callback if the panel was destroyed before
                            // the animation ended.
                            if (self)
                                self->didPopIn();
                        });
}

void MYRGuidePopupPanel::closeTapped()
{
    if (!m_animator)
        return;
    const QPointer<MYRGuidePopupPanel> self(this);
    const MYRPopupFrame now = m_animator->frame();
    // About 0.267 s to scale 1.3 with the grey-out alpha unchanged, then 0.2 s to scale 0.1 with
    // the grey-out and the card at 0.
    m_animator->animate({{kPopOutSeconds / 1.5, {now.grayoutAlpha, 1.3, 1.0}},
                         {kPopOutSeconds / 2.0, {0.0, 0.1, 0.0}}},
                        [self] {
                            if (!self)
                                return;
                            // The card is hidden and the panel detached but not deleted, so
                            // MYRGuidePanels can show the same instance again; for the welcome
                            // panel the detach also resets the card through event().
                            if (self->m_popupView)
                                self->m_popupView->hide();
                            self->hide();
                            self->setParent(nullptr);
                        });
}

void MYRGuidePopupPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_grayoutView)
        m_grayoutView->setGeometry(rect());
    if (m_popupView) {
        // The card keeps its form size and is only re-centred.
        QRect card = m_popupView->geometry();
        card.moveCenter(rect().center());
        m_popupView->setGeometry(card);
    }
}
