// The nib controls (fonts by tag, the button's action), the base view
// controllers and the loading screen.
#include "platform/DeviceProfile.h"
#include "shell/MYRButton.h"
#include "shell/MYRFonts.h"
#include "shell/MYRLabel.h"
#include "shell/MYRLoadingViewController.h"
#include "shell/MYRScrollViewController.h"
#include "shell/MYRShellViews.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QFontInfo>
#include <QLabel>
#include <QtTest>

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
};

QTEST_MAIN(TestShellControls)
#include "tst_shell_controls.moc"
