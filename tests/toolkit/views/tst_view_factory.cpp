// The designer-form factory: which form a view or a controller is made from on
// which device, the 568-point stretch, outlets, tags and classes from forms,
// and the kit's two overlays made from their forms.

#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "tests/toolkit/views/TstFormViews.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJActivityView.h"
#include "toolkit/views/WJBlockerView.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJTextField.h"
#include "toolkit/views/WJViewControllerAdditions.h"
#include "toolkit/views/WJViewFactory.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <memory>

using orvio::DeviceProfile;

// A class whose form does not name it.
class TstPanel : public QWidget
{
    Q_OBJECT
};

namespace {

// The profile starts from the desktop defaults and overrides only the idiom, the screen size in
// points and the scale.
DeviceProfile device(DeviceProfile::Idiom idiom, QSizeF screen, double scale)
{
    DeviceProfile profile = DeviceProfile::desktop();
    profile.setIdiom(idiom);
    profile.setScreenSize(screen);
    profile.setScreenScale(scale);
    return profile;
}

const auto Phone = DeviceProfile::Idiom::Phone;
const auto Tablet = DeviceProfile::Idiom::Tablet;

} // namespace

class TstViewFactory : public QObject
{
    Q_OBJECT

private slots:
    // This runs once before every test. The classes the test forms name, and the test forms
    // themselves, must be registered before any form is loaded.
    void initTestCase()
    {
        WJFormLoader::registerViewClass<TstAwakeLabel>();
        WJFormLoader::registerViewClass<TstOutletsView>();
        registerTestForms();
    }
    // Tests install their own device profile; it is reset after each one.
    void cleanup() { DeviceProfile::resetCurrent(); }

    // Every row runs on a 667 x 375 point screen at scale 2. TstPanel has a tablet and a phone
    // form. The single form of width 568 is stretched to the screen width, 667, on a phone only.
    // Forms 480 and 569 wide keep their width.
    void layoutByIdiom_data()
    {
        QTest::addColumn<DeviceProfile::Idiom>("idiom");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("width");
        QTest::newRow("tablet takes the tablet form") << Tablet << "TstPanel"
                                                      << "tablet" << 1024;
        QTest::newRow("phone takes the phone form, stretched") << Phone << "TstPanel"
                                                               << "phone" << 667;
        QTest::newRow("one form serves a tablet") << Tablet << "TstWidth568"
                                                  << "single" << 568;
        QTest::newRow("one form serves a phone") << Phone << "TstWidth568"
                                                 << "single" << 667;
        QTest::newRow("phone: 480 kept") << Phone << "TstWidth480"
                                         << "single" << 480;
        QTest::newRow("phone: 569 kept") << Phone << "TstWidth569"
                                         << "single" << 569;
    }
    void layoutByIdiom()
    {
        QFETCH(DeviceProfile::Idiom, idiom);
        QFETCH(QString, form);
        QFETCH(QString, layout);
        QFETCH(int, width);
        // The profile is installed before the factory runs because the choice of form depends on
        // it.
        DeviceProfile::setCurrent(device(idiom, QSizeF(667, 375), 2.0));
        // The caller owns the returned top-level view, and unique_ptr deletes it.
        std::unique_ptr<QWidget> view(WJView::viewFactory(form));
        QVERIFY(view);
        // The form's top widget carries an object name that tells which form was used.
        QCOMPARE(view->objectName(), layout);
        QCOMPARE(view->width(), width);
        QCOMPARE(view->pos(), QPoint(0, 0));
        // The second view is made as a child of the first, so it is deleted with it.
        QCOMPARE(view->height(), WJView::viewFactory(form, view.get())->height()); // height never stretched
    }

    void missingFormMakesNothing()
    {
        // The expected warning is consumed, so it neither prints nor fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no form named"));
        QCOMPARE(WJView::viewFactory(QStringLiteral("NoSuchView")), nullptr);
    }

    // The "-568h" variant is taken only on a phone at scale 2 whose screen is 568 points long, in
    // either orientation, and only if that variant form exists. The taller phone, scale 1 and the
    // tablet all get the plain name.
    void controllerForm_data()
    {
        QTest::addColumn<DeviceProfile>("profile");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1136-pixel phone, variant exists")
            << device(Phone, QSizeF(320, 568), 2.0) << "TstController"
            << "TstController-568h";
        QTest::newRow("1136-pixel phone held in landscape")
            << device(Phone, QSizeF(568, 320), 2.0) << "TstController"
            << "TstController-568h";
        QTest::newRow("1136-pixel phone, no variant")
            << device(Phone, QSizeF(320, 568), 2.0) << "TstPlainController"
            << "TstPlainController";
        QTest::newRow("taller phone") << device(Phone, QSizeF(375, 667), 2.0) << "TstController"
                                      << "TstController";
        QTest::newRow("568 points at scale 1") << device(Phone, QSizeF(320, 568), 1.0) << "TstController"
                                               << "TstController";
        QTest::newRow("tablet") << device(Tablet, QSizeF(320, 568), 2.0) << "TstController"
                                << "TstController";
    }
    void controllerForm()
    {
        QFETCH(DeviceProfile, profile);
        QFETCH(QString, className);
        QFETCH(QString, expected);
        DeviceProfile::setCurrent(profile);
        // nibName reports the choice, and initNib must load the same form.
        QCOMPARE(WJViewController::nibName(className), expected);
        std::unique_ptr<QWidget> view(WJViewController::initNib(className));
        QVERIFY(view);
        // The top widget's object name shows which form initNib actually loaded: "tall" for a
        // "-568h" form, "plain" otherwise.
        QCOMPARE(view->objectName(), QString(expected.endsWith("-568h") ? "tall" : "plain"));
    }

    void formClassesOutletsAndTags()
    {
        // With no name given, the typed factory uses the class's own form, TstOutletsView.
        std::unique_ptr<TstOutletsView> view(WJView::viewFactory<TstOutletsView>());
        QVERIFY(view);
        QVERIFY(view->title);
        // The tag comes from the form, and a lookup by tag finds the same outlet.
        QCOMPARE(WJView::tag(view->title), 7);
        QCOMPARE(WJView::viewWithTag(view.get(), 7), view->title);
        // Text fields of forms are ours, with the 15-point inset.
        auto *field = WJOutlet<QLineEdit>(view.get(), QStringLiteral("field"));
        // The form's line edit is created as a WJTextField.
        QVERIFY(qobject_cast<WJTextField *>(field));
        QCOMPARE(field->textMargins(), QMargins(15, 0, 15, 0));
        // Our class was made and woken before the top-level widget.
        QVERIFY(view->awake);
        // A count of 1 means the child was woken exactly once during the load.
        QCOMPARE(view->awake->awakened, 1);
        QCOMPARE(view->awakeCountSeenByTop, 1);
    }

    void typedFactoryRefusesAnotherClass()
    {
        // The form named like TstPanel makes a plain QWidget (the form names QWidget).
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not make one"));
        // The form makes a plain QWidget, so the typed factory warns and returns nullptr.
        QCOMPARE(WJView::viewFactory<TstPanel>(), nullptr);
    }

    void activityOverlay()
    {
        QWidget window;
        window.resize(600, 400);
        auto *host = new QWidget(&window);
        // The host sits at (30, 40) in the window; this offset must not leak into the overlay's
        // geometry.
        host->setGeometry(30, 40, 200, 100);

        // The overlay becomes a direct child of the host, tagged kTag. It shows the given text and
        // starts its indicator.
        WJActivityView *first = WJActivityView::addForView(host, QStringLiteral("Loading titles"));
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), host);
        QCOMPARE(WJView::tag(first), WJActivityView::kTag);
        QCOMPARE(first->label()->text(), QStringLiteral("Loading titles"));
        QVERIFY(first->activity()->isAnimating());
        // It covers its host, whatever the host's position in its own parent.
        QCOMPARE(first->geometry(), QRect(0, 0, 200, 100));

        // showActivity adds a second overlay rather than replacing the first, and gives it an
        // empty label.
        WJView::showActivity(host);
        auto overlays = host->findChildren<WJActivityView *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(overlays.size(), 2);
        QVERIFY(overlays.last()->label()->text().isEmpty());

        // removeActivity removes one overlay. The one left is not `first`, so the first one added
        // is the one removed.
        WJView::removeActivity(host);
        overlays = host->findChildren<WJActivityView *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(overlays.size(), 1);
        QVERIFY(overlays.first() != first);
        // removeForView removes what remains. A second call finds nothing and changes nothing.
        WJActivityView::removeForView(host);
        QVERIFY(host->findChildren<WJActivityView *>(Qt::FindDirectChildrenOnly).isEmpty());
        WJActivityView::removeForView(host); // nothing left: nothing happens
    }

    void blockerReportsTaps()
    {
        QWidget host;
        host.resize(300, 200);
        WJBlockerView *blocker = WJBlockerView::addForView(&host);
        QVERIFY(blocker);
        QCOMPARE(WJView::tag(blocker), WJBlockerView::kTag);
        // The blocker covers the host's whole rectangle.
        QCOMPARE(blocker->geometry(), host.rect());

        int touches = 0;
        QObject observer;
        orvio::NotificationCenter::defaultCenter().addObserver(
            &observer, QStringLiteral("WJBlockerTouchedNotification"), nullptr,
            [&touches](const orvio::Notification &note) {
                // The notification is posted with no sender.
                QCOMPARE(note.sender, nullptr);
                ++touches;
            });
        host.show();
        // One click at (10, 10) inside the blocker must produce one notification.
        QTest::mouseClick(blocker, Qt::LeftButton, {}, QPoint(10, 10));
        // The notification has already been delivered when mouseClick returns.
        QCOMPARE(touches, 1);

        // After removal, no child with the blocker's tag is left.
        WJBlockerView::removeForView(&host);
        QCOMPARE(WJView::viewWithTag(&host, WJBlockerView::kTag), nullptr);
    }
};

QTEST_MAIN(TstViewFactory)
#include "tst_view_factory.moc"
