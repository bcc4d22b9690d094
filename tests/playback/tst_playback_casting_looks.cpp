// What the viewer sees of casting, read back from the screen: the controls
// over the (black) picture in a real window under Xvfb, grabbed with
// QScreen::grabWindow, the Chromecast button before and while casting, and
// the device sheet's title and buttons. Text and glyphs must stand out of the
// pixels actually under them by a contrast of at least 3:1.
#include "CastingTestBed.h"

#include "playback/MYRCastDeviceSheet.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerCasting.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerSlider.h"
#include "platform/UserDefaults.h"
#include "platform/cast/CastDeviceScanner.h"

#include <QDir>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

double channel(int value)
{
    const double s = value / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double luminance(QRgb c)
{
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How what is drawn in `rect` stands out of its background (the commonest
// colour there): the contrast that at least `pixels` pixels reach, so a stray
// pixel of an edge does not count as a glyph.
double drawnContrast(const QImage &shot, const QRect &rect, int pixels = 12)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[shot.pixel(x, y) & 0xffffff];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    std::vector<double> ratios;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ratios.push_back(contrast(shot.pixel(x, y), background));
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    return ratios.size() >= size_t(pixels) ? ratios[size_t(pixels) - 1] : 1.0;
}

} // namespace

class TestPlaybackCastingLooks : public QObject
{
    Q_OBJECT

    CastingTestBed cast;
    std::unique_ptr<QWidget> window;

    static MYRPlayerControlsViewController *controls() { return CastingTestBed::controls(); }

    // The real window as the screen shows it.
    QImage grab()
    {
        QTest::qWait(150); // painted and flushed to the X server
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    QRect rectInWindow(const QWidget *widget) const
    {
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    }

    void save(const QImage &shot, const char *name)
    {
        const QString folder = QDir(qEnvironmentVariable("ORVIO_TEST_BINARY_DIR", QDir::currentPath()))
                                   .filePath(QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        QVERIFY(shot.save(QDir(folder).filePath(QString::fromLatin1(name))));
    }

private slots:
    void initTestCase() { QVERIFY(cast.startResponder()); }

    void init()
    {
        QVERIFY(cast.setUp());
        // The window of the app: black, the picture (black while paused or
        // loading) over it, the controls over the picture.
        window = std::make_unique<QWidget>();
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::black);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        window->resize(1024, 768);
        QWidget *picture = CastingTestBed::player()->view();
        picture->setParent(window.get());
        picture->setGeometry(window->rect());
        QWidget *view = controls()->view();
        view->setParent(window.get());
        view->setGeometry(window->rect());
        view->raise();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        cast.playLocally(30);
        controls()->showControls();
    }

    void cleanup()
    {
        controls()->view()->setParent(nullptr);
        window.reset();
        QVERIFY(cast.tearDown());
    }

    // The stored device came back while the controls were off the screen
    // (before a playback was shown) and was rejoined: once the controls are
    // shown, the teal casting background covers the whole Chromecast area,
    // every row of it, on both sides of the glyph.
    void castingBackgroundCoversTheAreaAfterARejoin()
    {
        orvio::UserDefaults::standard().setValue(QString::fromLatin1(MYRPlayerCasting::kLastDeviceIdKey),
                                                 CastingTestBed::deviceId(0));
        orvio::UserDefaults::standard().setValue(QString::fromLatin1(MYRPlayerCasting::kLastSessionIdKey),
                                                 QStringLiteral("session-9"));
        cast.receiver(0).runningAppId = QString::fromLatin1(MYRPlayerCasting::kApplicationId);
        cast.receiver(0).sessionId = QStringLiteral("session-9");
        controls()->view()->hide();
        // As at a first start, whatever the tests before did: the area (hidden,
        // no width while no device is there) has never been laid out, so it
        // has a new child widget's height.
        QWidget *area = controls()->chromecastAreaView();
        QVERIFY(!area->isVisibleTo(controls()->view()));
        area->resize(area->width(), 30);
        QVERIFY(cast.announce(1));
        QVERIFY(cast.bed.waitFor([&] {
            return controls()->isCasting() && !cast.receiver(0).receivedOfType(QStringLiteral("LOAD")).isEmpty();
        }));
        controls()->view()->show();
        controls()->showControls();
        const QImage shot = grab();
        save(shot, "casting-rejoined.png");
        const QRect onScreen = rectInWindow(area);
        QVERIFY(onScreen.width() >= 40 && onScreen.height() >= 40);
        QVERIFY(window->rect().contains(onScreen));
        // The bar's own colour, just left of the area, and the teal over it.
        const QRgb bar = shot.pixel(onScreen.left() - 2, onScreen.center().y());
        const auto teal = [&](QRgb c) { return qGreen(c) >= qGreen(bar) + 30 && qBlue(c) >= qBlue(bar) + 30; };
        int covered = 0;
        for (int y = onScreen.top(); y <= onScreen.bottom(); ++y)
            covered += teal(shot.pixel(onScreen.left() + 1, y)) && teal(shot.pixel(onScreen.right() - 1, y)) ? 1 : 0;
        qInfo("Casting background: %d of %d rows of the area", covered, onScreen.height());
        QCOMPARE(covered, onScreen.height());
    }

    // The Chromecast button can be seen on the bar before casting and while casting.
    void castButtonStandsOutOfTheBar()
    {
        QVERIFY(cast.announce(1));
        const QPushButton *button = controls()->chromecastButton();
        QVERIFY(button->isVisible());
        QImage shot = grab();
        save(shot, "casting-button.png");
        const QRect area = rectInWindow(button);
        QVERIFY(window->rect().contains(area));
        double ratio = drawnContrast(shot, area);
        qInfo("Chromecast button, not casting: contrast %.1f:1", ratio);
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("not casting: %1").arg(ratio)));

        QVERIFY(cast.castTo(0));
        QVERIFY(button->isChecked());
        shot = grab();
        save(shot, "casting-button-casting.png");
        ratio = drawnContrast(shot, rectInWindow(button));
        qInfo("Chromecast button, casting: contrast %.1f:1", ratio);
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("casting: %1").arg(ratio)));
    }

    // Shown, the slider is repainted when its thumb moves a pixel, not at
    // every progress tick (each repaint composes the window over the picture).
    void sliderRepaintsOnlyWhenTheThumbMoves()
    {
        MYRPlayerSlider *slider = controls()->slider();
        QVERIFY(slider->isVisible() && slider->width() > 100);
        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                paints += event->type() == QEvent::Paint ? 1 : 0;
                return false;
            }
        } counter;
        slider->setFraction(0.5f);
        QTest::qWait(50);
        slider->installEventFilter(&counter);
        // A 3600 s title followed for 2 s: 20 ticks, a third of a pixel.
        for (int tick = 1; tick <= 20; ++tick) {
            slider->setFraction(0.5f + float(tick) * 0.1f / 3600.0f);
            QTest::qWait(5);
        }
        QVERIFY2(counter.paints <= 1, qPrintable(QString::number(counter.paints)));
        QVERIFY(qAbs(slider->fraction() - (0.5f + 2.0f / 3600.0f)) * slider->width() < 1.0f);
        slider->setFraction(0.75f); // a move of many pixels is drawn
        QTRY_VERIFY(counter.paints >= 1);
        QCOMPARE(slider->fraction(), 0.75f);
        slider->removeEventFilter(&counter);
    }

    // The sheet's title and its device and cancel buttons can be read.
    void deviceSheetCanBeRead()
    {
        QVERIFY(cast.announce(2));
        controls()->chromecastTapped();
        MYRCastDeviceSheet *sheet = CastingTestBed::casting()->actionSheet();
        QVERIFY(sheet);
        const QImage shot = grab();
        save(shot, "casting-sheet-screen.png");
        QVERIFY(window->rect().contains(rectInWindow(sheet)));
        const auto *title = sheet->findChild<QLabel *>(QStringLiteral("sheetTitle"));
        QVERIFY(title);
        const double titleRatio = drawnContrast(shot, rectInWindow(title));
        qInfo("Sheet title: contrast %.1f:1", titleRatio);
        QVERIFY2(titleRatio >= 3.0, qPrintable(QStringLiteral("title: %1").arg(titleRatio)));
        for (int i = 0; i < sheet->buttonTitles().size(); ++i) {
            const double ratio = drawnContrast(shot, rectInWindow(sheet->buttonAtIndex(i)));
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("button %1: %2").arg(i).arg(ratio)));
        }
        sheet->clickButtonAtIndex(0);
    }

    // Far more receivers answer than the list keeps, and 2,000 answers come
    // that nobody asked for: the sheet lists the cap and stays inside the
    // window; its device list scrolls to the last device; Cancel stays in
    // sight, readable, and takes a click at its place on the window.
    void deviceSheetScrollsWithCancelInReach()
    {
        const int cap = int(CastDeviceScanner::kMaxDevices);
        FakeMdnsResponder &responder = cast.responder;
        responder.devicesPerPacket = 16;
        for (int i = 0; i < cap + 16; ++i)
            responder.devices << FakeMdnsResponder::Device{QStringLiteral("tv-%1").arg(i), QStringLiteral("Room %1").arg(i),
                                                           cast.receiver(0).port()};
        MYRPlayerCasting *casting = CastingTestBed::casting();
        const int asked = responder.questions;
        casting->deviceScanner()->startScan();
        QVERIFY(cast.bed.waitFor([&] { return responder.questions > asked; }));
        QList<FakeMdnsResponder::Device> unasked;
        for (int i = 0; i < 2000; ++i)
            unasked << FakeMdnsResponder::Device{QStringLiteral("flood-%1").arg(i), QStringLiteral("Flood %1").arg(i), 9};
        responder.sendUnasked(unasked);
        QVERIFY(cast.bed.waitFor(
            [&] { return responder.idle() && casting->deviceScanner()->devices().size() >= size_t(cap); }));
        QTest::qWait(100); // what was sent has been read
        QCOMPARE(casting->deviceScanner()->devices().size(), size_t(cap));

        controls()->chromecastTapped();
        MYRCastDeviceSheet *sheet = casting->actionSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->buttonTitles().size(), cap + 1);
        QImage shot = grab();
        save(shot, "casting-sheet-many.png");
        QVERIFY(window->rect().contains(rectInWindow(sheet)));
        QPushButton *cancel = sheet->buttonAtIndex(sheet->cancelButtonIndex());
        const QRect cancelOnScreen = rectInWindow(cancel);
        QVERIFY(window->rect().contains(cancelOnScreen));
        QVERIFY2(drawnContrast(shot, cancelOnScreen) >= 3.0, "Cancel cannot be read");
        auto *list = sheet->findChild<QScrollArea *>(QStringLiteral("sheetDevices"));
        QVERIFY(list);
        QVERIFY(list->verticalScrollBar()->maximum() > 0);

        QPushButton *last = sheet->buttonAtIndex(cap);
        list->ensureWidgetVisible(last);
        shot = grab();
        save(shot, "casting-sheet-many-scrolled.png");
        const QRect lastOnScreen = rectInWindow(last);
        QVERIFY(rectInWindow(list->viewport()).contains(lastOnScreen));
        QVERIFY2(drawnContrast(shot, lastOnScreen) >= 3.0, "the last device cannot be read");
        QCOMPARE(rectInWindow(cancel), cancelOnScreen);

        QSignalSpy chosen(sheet, &MYRCastDeviceSheet::clicked);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, cancelOnScreen.center());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), 0);
        // The test bed's goodbyes go to the devices listed: no other is left to answer.
        responder.devices = responder.devices.mid(0, cap);
    }
};

QTEST_MAIN(TestPlaybackCastingLooks)
#include "tst_playback_casting_looks.moc"
