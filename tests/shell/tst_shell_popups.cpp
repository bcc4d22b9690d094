// The message popup and the notification prompt: made from their forms,
// opened over a host, reused, closed.
#include "shell/MYRErrorView.h"
#include "shell/MYRLabel.h"
#include "shell/MYRNotificationView.h"
#include "shell/MYRPopupAnimator.h"
#include "shell/MYRShellViews.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewFade.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Each test gets a fresh 1024 by 768 host from init and loses it in cleanup; animation durations
// are zero unless a test sets a scale of 1, and any test that does sets it back to 0 before it
// ends.
class TestShellPopups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Zero durations make each open and close reach its end state at once, so the checks right
        // after a call see the settled result.
        WJAnimationTiming::setDurationScale(0);
        // Runs once, before any of the viewFactory calls that build the popups by class name.
        registerShellViews();
    }

    void init()
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(1024, 768);
        // This earlier child lets the tests check that a shown popup becomes the host's last
        // child, in front of it.
        new QWidget(m_host.get()); // something already on screen
        // The host is shown so that isVisible on a popup placed inside it can be true.
        m_host->show();
    }

    // Deleting the host also deletes any popup still parented to it, which is how tests that never
    // delete their popup release it.
    void cleanup() { m_host.reset(); }

    void formsHaveTheirOutlets_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("error") << "MYRErrorView";
        QTest::newRow("notification") << "MYRNotificationView";
    }

    void formsHaveTheirOutlets()
    {
        QFETCH(QString, className);
        std::unique_ptr<QWidget> view(WJView::viewFactory(className));
        auto *popup = qobject_cast<MYRPopupView *>(view.get());
        QVERIFY(popup);
        QVERIFY(popup->grayoutView());
        QVERIFY(popup->popupView());
        QVERIFY(popup->headerBackgroundView());
        QVERIFY(popup->titleLabel());
        QVERIFY(popup->textLabel());
        // Plain text, so the markup set as message text in the next test is shown as typed.
        QCOMPARE(popup->textLabel()->textFormat(), Qt::PlainText);
        QVERIFY(WJOutlet<QPushButton>(popup, QStringLiteral("closeButton")));
        // Ready to open: box hidden, nothing dimmed.
        QVERIFY(popup->popupView()->isHidden());
        QCOMPARE(WJView::alpha(popup->grayoutView()), 0.0);
    }

    void errorViewOpensOverItsHostAndCloses()
    {
        QPointer<MYRErrorView> popup = WJView::viewFactory<MYRErrorView>();
        QVERIFY(popup);
        // Markup and an ampersand, both shown literally by the plain-text label.
        popup->textLabel()->setText(QStringLiteral("<i>A & B</i>"));
        popup->show(m_host.get());

        QCOMPARE(popup->host(), m_host.get());
        QCOMPARE(popup->geometry(), m_host->rect());
        // Last among the host's children means stacked above the widget made in init.
        QCOMPARE(m_host->children().last(), popup.data()); // in front of what was there
        QVERIFY(popup->isVisible());
        QVERIFY(popup->popupView()->isVisible());
        QCOMPARE(popup->popupView()->geometry().center(), m_host->rect().center());
        QCOMPARE(WJView::alpha(popup->grayoutView()), 1.0);
        // With zero durations the opening animation has already finished at full scale and
        // opacity.
        const MYRPopupFrame open = popup->animator()->frame();
        QCOMPARE(open.boxScale, 1.0);
        QCOMPARE(open.boxAlpha, 1.0);

        WJOutlet<QPushButton>(popup, QStringLiteral("closeButton"))->click();
        // The QPointer is still set, so closing hides the popup and detaches it but does not
        // delete it.
        QVERIFY(popup); // kept for the next message
        QVERIFY(!popup->host());
        QVERIFY(popup->isHidden());
        QVERIFY(popup->popupView()->isHidden());
        QCOMPARE(WJView::alpha(popup->grayoutView()), 0.0);

        // The next showing reuses it.
        popup->show(m_host.get());
        QCOMPARE(popup->host(), m_host.get());
        QVERIFY(popup->popupView()->isVisible());
        delete popup.data();
    }

    // Shown again while open: still one popup, put in front again.
    void reopenedWhileOpen()
    {
        auto *popup = WJView::viewFactory<MYRErrorView>();
        popup->show(m_host.get());
        // A sibling made after the popup, so the second show has to raise the popup above it
        // again.
        auto *later = new QWidget(m_host.get());
        later->show();
        popup->show(m_host.get());
        // A second show over the same host reuses the one popup instead of adding another.
        QCOMPARE(m_host->findChildren<MYRErrorView *>().size(), 1);
        QCOMPARE(m_host->children().last(), popup);
        QVERIFY(popup->popupView()->isVisible());
    }

    // A showing that arrives while the popup closes wins: it stays open.
    void reopenedWhileClosing()
    {
        // Real durations, so the close started at 628 is still running when 629 checks it.
        WJAnimationTiming::setDurationScale(1);
        auto *popup = WJView::viewFactory<MYRErrorView>();
        popup->show(m_host.get());
        popup->closeTapped();
        QVERIFY(popup->animator()->isAnimating());
        // Back to zero, so the reopening at 631 settles at once.
        WJAnimationTiming::setDurationScale(0);
        popup->show(m_host.get());
        QCOMPARE(popup->host(), m_host.get());
        QVERIFY(popup->popupView()->isVisible());
        QCOMPARE(popup->animator()->frame().boxAlpha, 1.0);
    }

    // While it grows, a picture of the box stands in for it.
    void boxIsPicturedWhileScaled()
    {
        WJAnimationTiming::setDurationScale(1);
        auto *popup = WJView::viewFactory<MYRErrorView>();
        popup->show(m_host.get());
        QVERIFY(popup->animator()->isAnimating());
        QVERIFY(popup->popupView()->isHidden());
        WJAnimationTiming::setDurationScale(0);
        popup->animator()->setFrame({1.0, 0.5, 0.5});
        QWidget *standIn = nullptr;
        for (QWidget *child : popup->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child != popup->grayoutView() && child != popup->popupView())
                standIn = child;
        }
        QVERIFY(standIn);
        QVERIFY(standIn->isVisible());
        // Half the box, around the box's centre (to the point).
        QVERIFY(qAbs(standIn->width() - popup->popupView()->width() / 2) <= 1);
        QVERIFY(qAbs(standIn->height() - popup->popupView()->height() / 2) <= 1);
        // One pixel of slack allows for rounding when the box size is halved.
        QVERIFY((standIn->geometry().center() - popup->popupView()->geometry().center()).manhattanLength() <=
                1);
        popup->animator()->setFrame({1.0, 1.0, 1.0});
        QVERIFY(standIn->isHidden());
        QVERIFY(popup->popupView()->isVisible());
    }

    void notificationPrompt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("asks");
        QTest::newRow("decline") << "closeButton" << false;
        QTest::newRow("accept") << "notifyButton" << true;
    }

    // Either button closes the prompt; only the accept button asks, and only
    // once the prompt has left its host.
    void notificationPrompt()
    {
        QFETCH(QString, button);
        QFETCH(bool, asks);
        auto *prompt = WJView::viewFactory<MYRNotificationView>();
        // Owns the prompt, which is destroyed when the test ends, before cleanup deletes the host.
        std::unique_ptr<MYRNotificationView> owner(prompt);
        prompt->show(m_host.get());
        QCOMPARE(prompt->geometry(), m_host->rect());

        QList<bool> closedWith;
        // Starts non-null, so the nullptr check at 691 holds only if the slot read the host after
        // the prompt had left it.
        QWidget *hostWhenClosed = m_host.get();
        connect(prompt, &MYRNotificationView::closed, this, [&](bool showAlert) {
            closedWith.append(showAlert);
            hostWhenClosed = prompt->host();
        });
        WJOutlet<QPushButton>(prompt, button)->click();
        QCOMPARE(closedWith, QList<bool>{asks});
        QCOMPARE(hostWhenClosed, nullptr);
    }

private:
    std::unique_ptr<QWidget> m_host;
};

QTEST_MAIN(TestShellPopups)
#include "tst_shell_popups.moc"
