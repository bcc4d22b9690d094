// The picture of a title playing from its details screen: libmpv draws into
// the player's view under Xvfb, the controls lie over it. The shot goes to
// build/screenshots/details-playback.png for a person to look at.
#include "DetailsPlaybackBed.h"

#include "shell/MYRButton.h"

#include <QDir>
#include <QtTest>

class TestDetailsPlaybackShot : public QObject
{
    Q_OBJECT

    DetailsPlaybackBed bed;

private slots:
    void init() { QVERIFY(bed.setUp(true)); }
    void cleanup() { bed.tearDown(); }

    void videoPlaysUnderTheControls()
    {
        QVERIFY(bed.signIn());
        QVERIFY(QTest::qWaitForWindowExposed(bed.window.get()));
        MYRDetailsView *details = bed.openDetails(QStringLiteral("1001"));
        QVERIFY(details);
        details->watchButton()->click();
        QVERIFY(bed.waitForPlaying());
        QWidget *controls = bed.controls()->view();
        QVERIFY(bed.waitFor([&] { return controls->isVisible() && bed.controls()->isShowingControls(); }));
        QVERIFY(bed.waitFor([] { return DetailsPlaybackBed::player()->currentPlaybackTime() > 2; }));
        QTest::qWait(200);

        const QImage shot = bed.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString folder = QDir(QString::fromLocal8Bit(qgetenv("ORVIO_TEST_BINARY_DIR"))).filePath(QStringLiteral("screenshots"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("details-playback.png"))));

        // The video fills the window between the bars: its middle is not black.
        int coloured = 0;
        for (int x = 100; x < shot.width() - 100; x += 16) {
            const QRgb pixel = shot.pixel(x, shot.height() / 2);
            coloured += qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 90;
        }
        QVERIFY2(coloured > 10, qPrintable(QString::number(coloured)));
        // The controls lie over the picture: the bars are what a tap meets.
        QWidget *hit = bed.window->childAt(bed.window->width() / 2, 40);
        QVERIFY(hit && (hit == controls || controls->isAncestorOf(hit)));
        // The top bar of the controls is over it.
        const QPoint top = bed.controls()->topBarView()->mapTo(bed.window.get(), QPoint(0, 0));
        QCOMPARE(top.y(), 0);
        QVERIFY(bed.controls()->topBarView()->isVisible());
        QVERIFY(bed.controls()->bottomBarView()->isVisible());
    }
};

QTEST_MAIN(TestDetailsPlaybackShot)
#include "tst_details_playback_shot.moc"
