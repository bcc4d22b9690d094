// The nib controls (fonts by tag, the button's action), the base view
// controllers, the loading screen, the window's Escape key and the focus mark.
#include "platform/DeviceProfile.h"
#include "shell/MYRBackKey.h"
#include "shell/MYRButton.h"
#include "shell/MYRFocusMark.h"
#include "shell/MYRFonts.h"
#include "shell/MYRLabel.h"
#include "shell/MYRLoadingViewController.h"
#include "shell/MYRScrollViewController.h"
#include "shell/MYRShellViews.h"
#include "shell/MYRWindow.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Gives `control` the font and tag of its form, then wakes it as the form loader does.
template <class Control> void awakeWithFormFont(Control &control, const QFont &font, int tag)
{
    control.setFont(font);
    WJView::setTag(&control, tag);
    control.awakeFromNib();
}

} // namespace

class TestShellControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        WJAnimationTiming::setDurationScale(0);
        registerShellViews();
    }

    void fontByTag_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("italic");
        QTest::newRow("0 book") << 0 << "Avenir-Book"
                                << "Regular" << false;
        QTest::newRow("1 light") << 1 << "Avenir-Light"
                                 << "Light" << false;
        QTest::newRow("2 medium") << 2 << "Avenir-Medium"
                                  << "Medium" << false;
        QTest::newRow("3 medium too") << 3 << "Avenir-Medium"
                                      << "Medium" << false;
        QTest::newRow("4 oblique") << 4 << "Avenir-Oblique"
                                   << "Italic" << true;
    }

    // Each tag gives its face of the bundled family at the size the form gave.
    void fontByTag()
    {
        QFETCH(int, tag);
        QFETCH(QString, face);
        QFETCH(QString, style);
        QFETCH(bool, italic);
        QCOMPARE(MYRFonts::faceNameForTag(tag), face);

        MYRLabel label;
        QFont formFont(QStringLiteral("DejaVu Sans"));
        formFont.setPointSizeF(17.5);
        awakeWithFormFont(label, formFont, tag);

        const QFontInfo info(label.font());
        QCOMPARE(info.family(), QStringLiteral("Lato"));
        QCOMPARE(info.styleName(), style);
        QCOMPARE(info.italic(), italic);
        QCOMPARE(label.font().pointSizeF(), 17.5);

        MYRButton button;
        QFont pixelFont(QStringLiteral("DejaVu Sans"));
        pixelFont.setPixelSize(22);
        awakeWithFormFont(button, pixelFont, tag);
        QCOMPARE(QFontInfo(button.font()).styleName(), style);
        QCOMPARE(button.font().pixelSize(), 22);
    }

    // A tag outside 0 to 4 keeps the face and size of the form.
    void otherTagsKeepTheFormsFont()
    {
        MYRLabel label;
        QFont formFont(QStringLiteral("DejaVu Serif"));
        formFont.setPointSize(13);
        formFont.setBold(true);
        awakeWithFormFont(label, formFont, 7);
        QCOMPARE(label.font(), formFont);
        QVERIFY(MYRFonts::faceNameForTag(-1).isNull());
    }

    // Texts never become markup, even if a form asks for rich text.
    void labelShowsPlainText()
    {
        MYRLabel label;
        label.setTextFormat(Qt::RichText);
        label.awakeFromNib();
        label.setText(QStringLiteral("<b>not bold</b>"));
        QCOMPARE(label.textFormat(), Qt::PlainText);
    }

    void buttonKeepsItsAction()
    {
        MYRButton button;
        QCOMPARE(button.action(), 0);
        button.setAction(4);
        QCOMPARE(button.action(), 4);
        QCOMPARE(button.property("action").toInt(), 4);
    }

    // The base controller makes an empty white view when its class has no form.
    void viewControllerWithoutForm()
    {
        MYRScrollViewController controller;
        QVERIFY(!controller.isViewLoaded());
        QWidget *view = controller.view();
        QVERIFY(view);
        QCOMPARE(controller.view(), view);
        QVERIFY(view->autoFillBackground());
        QCOMPARE(view->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(!controller.scrollView());
        QCOMPARE(controller.preferredStatusBarStyle(), MYRViewController::kStatusBarStyleBlackOpaque);
        QVERIFY(controller.prefersStatusBarHidden());

        // A view whose parent went first is not deleted again by its controller.
        auto *other = new MYRScrollViewController;
        auto *parent = new QWidget;
        other->view()->setParent(parent);
        delete parent;
        delete other;
    }

    void loadingScreen()
    {
        MYRLoadingViewController loading;
        QWidget *view = loading.view();
        QCOMPARE(view->size(), QSize(1024, 768));
        QVERIFY(loading.logoImageView());
        QVERIFY(!loading.logoImageView()->pixmap().isNull());
        QVERIFY(loading.activityIndicatorView());
        QVERIFY(loading.activityIndicatorView()->isAnimating());
        QCOMPARE(loading.preferredStatusBarStyle(), MYRViewController::kStatusBarStyleLightContent);

        // The spinner turns only while the screen shows.
        view->show();
        view->hide();
        QVERIFY(!loading.activityIndicatorView()->isAnimating());
        view->show();
        QVERIFY(loading.activityIndicatorView()->isAnimating());

        bool completed = false;
        loading.finishLoadingWithCompletion([&] { completed = true; });
        QTRY_VERIFY(completed);
        QCOMPARE(loading.logoImageView()->y(), 238);
        QVERIFY(!loading.activityIndicatorView()->isAnimating());
        view->hide();
        view->show();
        QVERIFY(!loading.activityIndicatorView()->isAnimating()); // finished for good
    }

    // In a window of another size (the phone's) the logo and the spinner stay
    // centred across and at their distances from the middle.
    void loadingScreenCentredAtAnySize()
    {
        orvio::DeviceProfile::setCurrent(orvio::DeviceProfile::phone());
        const auto restore = qScopeGuard([] { orvio::DeviceProfile::resetCurrent(); });
        MYRLoadingViewController loading;
        QWidget *view = loading.view(); // made for the phone's screen height
        view->resize(568, 320);
        view->show();
        // The form's places (logo 368,300; spinner 497,430 in 1024 x 768) moved by half the change.
        QCOMPARE(loading.logoImageView()->geometry(), QRect(140, 76, 288, 90));
        QCOMPARE(loading.activityIndicatorView()->geometry(), QRect(269, 206, 30, 30));
        view->resize(1024, 768);
        QCOMPARE(loading.logoImageView()->geometry(), QRect(368, 300, 288, 90));
    }

    // Escape clicks the close or back control of the front-most registered
    // screen that shows, whatever has the focus; nothing else.
    void escapeClicksTheFrontMostScreensControl()
    {
        MYRWindow window;
        auto *panel = new QWidget(&window);
        panel->setGeometry(100, 100, 400, 400);
        auto *close = new QPushButton(QStringLiteral("x"), panel);
        MYRBackKey::registerControl(close, panel);
        auto *page = new QWidget(panel);
        page->setGeometry(panel->rect());
        auto *back = new QPushButton(QStringLiteral("< BACK"), page);
        MYRBackKey::registerControl(back, page);
        page->hide();
        auto *field = new QLineEdit(panel);
        field->move(0, 200);
        auto *player = new QWidget(&window);
        player->setGeometry(window.rect());
        player->setObjectName(QStringLiteral("player"));
        auto *playerClose = new QPushButton(QStringLiteral("x"), player);
        playerClose->setObjectName(QStringLiteral("closeButton"));
        player->hide();
        // The lookup stays registered after this test: it holds its pointer, not a reference to the stack.
        auto lookedUp = std::make_shared<QPointer<QWidget>>(player);
        MYRBackKey::registerScreen([lookedUp] { return lookedUp->data(); }, QStringLiteral("closeButton"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy closed(close, &QAbstractButton::clicked);
        QSignalSpy wentBack(back, &QAbstractButton::clicked);
        QSignalSpy playerClosed(playerClose, &QAbstractButton::clicked);

        // From a field: it leaves Escape to the window, which clicks the panel's close.
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
        // A page inside the panel is in front of it.
        page->show();
        QCOMPARE(MYRBackKey::frontMostControl(&window), back);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(wentBack.size(), 1);
        // A screen added later over both is in front; one looked up each time too.
        player->show();
        QCOMPARE(MYRBackKey::frontMostControl(&window), playerClose);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(playerClosed.size(), 1);
        // A popup inside the player is in front of the player.
        auto *popup = new QWidget(player);
        popup->setGeometry(200, 200, 200, 200);
        auto *popupClose = new QPushButton(QStringLiteral("OK"), popup);
        MYRBackKey::registerControl(popupClose, popup);
        popup->show();
        QCOMPARE(MYRBackKey::frontMostControl(&window), popupClose);
        delete popup; // gone: out of the running
        QCOMPARE(MYRBackKey::frontMostControl(&window), playerClose);
        lookedUp->clear();
        player->hide();
        // Not on screen (slid below the window), or disabled: nothing to click.
        page->hide();
        panel->move(100, window.height());
        QCOMPARE(MYRBackKey::frontMostControl(&window), nullptr);
        panel->move(100, 100);
        close->setEnabled(false);
        QCOMPARE(MYRBackKey::frontMostControl(&window), nullptr);
        QVERIFY(!MYRBackKey::escape(&window));
        QCOMPARE(closed.size(), 1);
    }

    // The player over a details screen, its top bar (and close button) slid
    // out of the window after a while: Escape still closes the player, and
    // never reaches the details screen's close under it (which left the
    // playback with no screen to follow it).
    void escapeClosesThePlayerWhoseBarHasSlidAway()
    {
        MYRWindow window;
        window.resize(640, 480);
        auto *details = new QWidget(&window);
        details->setGeometry(window.rect());
        auto *detailsClose = new QPushButton(QStringLiteral("CLOSE"), details);
        MYRBackKey::registerControl(detailsClose, details);
        auto *controls = new QWidget(&window);
        controls->setGeometry(window.rect());
        auto *topBar = new QWidget(controls);
        topBar->setGeometry(0, -80, 640, 80); // slid away
        auto *playerClose = new QPushButton(QStringLiteral("x"), topBar);
        playerClose->setObjectName(QStringLiteral("barsClose"));
        auto shown = std::make_shared<QPointer<QWidget>>(controls);
        MYRBackKey::registerScreen([shown] { return shown->data(); }, QStringLiteral("barsClose"), true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy closedDetails(detailsClose, &QAbstractButton::clicked);
        QSignalSpy closedPlayer(playerClose, &QAbstractButton::clicked);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(closedPlayer.size(), 1);
        QCOMPARE(closedDetails.size(), 0);
        // The controls off the window: Escape is the details screen's again.
        controls->hide();
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(closedDetails.size(), 1);
        shown->clear();
    }

    // The focused button shows the focus mark whatever its look, around it:
    // the mark covers nothing the button paints (a text that starts at its
    // edge, "< BACK", lost its "<" under a mark drawn inside). A click gives
    // the focus without it; it goes with the focus.
    void focusMarkOnEveryButtonType_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("push button") << QString();
        QTest::newRow("flat button") << QStringLiteral("flat");
        QTest::newRow("style sheet, no frame") << QStringLiteral("background-color: rgb(92,115,138); color: white; border: none;");
        QTest::newRow("clear button") << QStringLiteral("QPushButton { background: transparent; border: none; }");
        QTest::newRow("form button") << QStringLiteral("form");
        QTest::newRow("text from its very edge") << QStringLiteral(
            "QPushButton { background: white; color: rgb(92,115,138); border: none; padding: 0; text-align: left; }");
    }

    void focusMarkOnEveryButtonType()
    {
        QFETCH(QString, look);
        MYRWindow window;
        QPushButton *button = nullptr;
        if (look == QLatin1String("form")) {
            auto *formButton = new MYRButton(&window);
            awakeWithFormFont(*formButton, QFont(), 1);
            button = formButton;
        } else {
            button = new QPushButton(&window);
            if (look == QLatin1String("flat"))
                button->setFlat(true);
            else if (!look.isEmpty())
                button->setStyleSheet(look);
        }
        button->setText(look.contains(QLatin1String("left")) ? QStringLiteral("< BACK") : QStringLiteral("SIGN OUT"));
        button->setGeometry(40, 40, 200, 44);
        auto *other = new QPushButton(QStringLiteral("other"), &window);
        other->setGeometry(40, 120, 200, 44);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus(Qt::TabFocusReason);
        const QRect around = button->geometry().adjusted(-3, -3, 3, 3);
        const QImage unfocused = window.grab(around).toImage();

        button->setFocus(Qt::TabFocusReason);
        QVERIFY(MYRFocusMark::markOn(button));
        const QImage focused = window.grab(around).toImage();
        // The ring: white outside, the link colour inside, all round, just
        // outside the button; the button itself as it was.
        for (const QPoint at : {QPoint(around.width() / 2, 1), QPoint(1, around.height() / 2),
                                QPoint(around.width() / 2, around.height() - 2),
                                QPoint(around.width() - 2, around.height() / 2)})
            QCOMPARE(focused.pixelColor(at), MYRFocusMark::innerColor());
        QCOMPARE(focused.pixelColor(around.width() / 2, 0), MYRFocusMark::outerColor());
        QCOMPARE(focused.copy(QRect(QPoint(3, 3), button->size())), unfocused.copy(QRect(QPoint(3, 3), button->size())));

        other->setFocus(Qt::TabFocusReason);
        QVERIFY(!MYRFocusMark::markOn(button));
        QCOMPARE(window.grab(around).toImage(), unfocused);
        button->setFocus(Qt::MouseFocusReason);
        QVERIFY(button->hasFocus());
        QVERIFY(!MYRFocusMark::markOn(button));
        // Handed on by a screen: marked only while the viewer uses the keyboard.
        other->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(other, Qt::LeftButton);
        button->setFocus(Qt::OtherFocusReason);
        QVERIFY(!MYRFocusMark::markOn(button));
        other->setFocus(Qt::TabFocusReason);
        QTest::keyClick(other, Qt::Key_Shift);
        button->setFocus(Qt::OtherFocusReason);
        QVERIFY(MYRFocusMark::markOn(button));
    }

    // A mark shown from the keyboard goes at the next press of the pointer,
    // wherever it lands (a tap on something that takes no focus leaves the
    // focus on the button, and the mark stayed: on the menu button after the
    // menu closed, under a guide's grey-out); the keyboard brings it back.
    void focusMarkGoesWithThePointer()
    {
        MYRWindow window;
        auto *button = new QPushButton(QStringLiteral("MENU"), &window);
        button->setGeometry(40, 40, 120, 44);
        auto *next = new QPushButton(QStringLiteral("SEARCH"), &window);
        next->setGeometry(200, 40, 120, 44);
        auto *picture = new QLabel(QStringLiteral("a cover"), &window);
        picture->setGeometry(40, 200, 200, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        next->setFocus(Qt::TabFocusReason);
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(MYRFocusMark::markOn(button));
        QTest::mouseClick(picture, Qt::LeftButton);
        QVERIFY(button->hasFocus());
        QVERIFY(!MYRFocusMark::markOn(button));
        QTest::keyClick(button, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        QVERIFY(MYRFocusMark::markOn(next));
    }
};

QTEST_MAIN(TestShellControls)
#include "tst_shell_controls.moc"
