// View additions on plain widgets: frames, animated moves, fades, tags and
// subviews, pictures, label fitting, scroll content and the screen-height fit.

#include "platform/DeviceProfile.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJLabelAdditions.h"
#include "toolkit/views/WJScrollViewAdditions.h"
#include "toolkit/views/WJTextField.h"
#include "toolkit/views/WJViewControllerAdditions.h"
#include "toolkit/views/WJViewFade.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSnapshot.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QFontMetrics>
#include <QGraphicsEffect>
#include <QRegularExpression>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <functional>

using orvio::DeviceProfile;

// Receives the old-style fades' report.
class FadeDelegate : public QObject
{
    Q_OBJECT
public:
    // Each report is appended as the animation id plus ":finished" or ":replaced", in the order
    // the reports arrive.
    QStringList stops;
public slots:
    // It is declared as a slot so that the old-style fades, which get only the name
    // "animationDidStop", can reach it through the meta-object system. A false `finished` is
    // recorded as ":replaced".
    void animationDidStop(const QString &animationId, bool finished)
    {
        stops << animationId + (finished ? QStringLiteral(":finished") : QStringLiteral(":replaced"));
    }
};

class TstViewAdditions : public QObject
{
    Q_OBJECT

private slots:
    // A duration scale of 0 makes every fade and animated move end inside the call that starts it.
    // Each check right after a call therefore sees the end state. Tests that need a running
    // animation raise the scale themselves.
    void init() { WJAnimationTiming::setDurationScale(0.0); }
    void cleanup()
    {
        // This resets the scale again because a test that sets 1.0 can stop at a failed check
        // before it lowers the scale. Without the reset, the next test would see animations still
        // running.
        WJAnimationTiming::setDurationScale(0.0);
        // pictures and heightToScreen install their own device profile. Resetting it here means
        // every test starts from the default profile.
        DeviceProfile::resetCurrent();
    }

    // Each row applies one setter to a view framed at (10, 20) 100 x 50 and gives the whole
    // geometry expected afterwards, so any change to a field the setter should leave alone also
    // fails.
    void frameSetters_data()
    {
        QTest::addColumn<std::function<void(QWidget *)>>("change");
        QTest::addColumn<QRect>("expected");
        using F = std::function<void(QWidget *)>;
        // Start frame: (10, 20) 100 x 50.
        QTest::newRow("setX") << F([](QWidget *v) { WJView::setX(v, 33); }) << QRect(33, 20, 100, 50);
        // Negative coordinates are kept as they are.
        QTest::newRow("setY") << F([](QWidget *v) { WJView::setY(v, -4); }) << QRect(10, -4, 100, 50);
        QTest::newRow("setWidth") << F([](QWidget *v) { WJView::setWidth(v, 7); }) << QRect(10, 20, 7, 50);
        // A height of 0 is accepted and kept.
        QTest::newRow("setHeight") << F([](QWidget *v) { WJView::setHeight(v, 0); }) << QRect(10, 20, 100, 0);
        QTest::newRow("setSize") << F([](QWidget *v) { WJView::setSize(v, QSizeF(1, 2)); })
                                 << QRect(10, 20, 1, 2);
        QTest::newRow("setXY") << F([](QWidget *v) { WJView::setXY(v, QPointF(5, 6)); })
                               << QRect(5, 6, 100, 50);
        // The x coordinate comes from the centre minus half the width: 200 - 100 / 2 = 150.
        QTest::newRow("setCenterX") << F([](QWidget *v) { WJView::setCenterX(v, 200); })
                                    << QRect(150, 20, 100, 50);
        // The y coordinate comes from the centre minus half the height: 100 - 50 / 2 = 75.
        QTest::newRow("setCenterY") << F([](QWidget *v) { WJView::setCenterY(v, 100); })
                                    << QRect(10, 75, 100, 50);
        // The adjust setters add to the current value: 10 + (-10) = 0.
        QTest::newRow("adjustX") << F([](QWidget *v) { WJView::adjustX(v, -10); }) << QRect(0, 20, 100, 50);
        QTest::newRow("adjustY") << F([](QWidget *v) { WJView::adjustY(v, 5); }) << QRect(10, 25, 100, 50);
        QTest::newRow("adjustWidth") << F([](QWidget *v) { WJView::adjustWidth(v, 20); })
                                     << QRect(10, 20, 120, 50);
        // 50 + (-50) = 0, so the height reaches exactly zero.
        QTest::newRow("adjustHeight")
            << F([](QWidget *v) { WJView::adjustHeight(v, -50); }) << QRect(10, 20, 100, 0);
        // 2.6 becomes 3, so fractions are rounded to the nearest point, not truncated to 2.
        QTest::newRow("rounds to whole points")
            << F([](QWidget *v) { WJView::setX(v, 2.6); }) << QRect(3, 20, 100, 50);
        // Under the zero duration scale set in init, the animated setters land on their target
        // before they return.
        QTest::newRow("setYAnimated")
            << F([](QWidget *v) { WJView::setYAnimated(v, 300); }) << QRect(10, 300, 100, 50);
        // 20 + (-20) = 0.
        QTest::newRow("adjustYAnimated")
            << F([](QWidget *v) { WJView::adjustYAnimated(v, -20); }) << QRect(10, 0, 100, 50);
    }
    // The view has a parent so that its geometry is a position within that parent and not a
    // top-level window's frame.
    void frameSetters()
    {
        QFETCH(std::function<void(QWidget *)>, change);
        QFETCH(QRect, expected);
        QWidget parent;
        QWidget view(&parent);
        // Every row starts from this frame.
        view.setGeometry(10, 20, 100, 50);
        change(&view);
        // The comparison covers the whole rectangle, not only the field that was changed.
        QCOMPARE(view.geometry(), expected);
    }

    // maxX and maxY are the origin plus the size: 10 + 100 = 110 and 20 + 50 = 70. They are one
    // past QRect::right() and QRect::bottom(), which would give 109 and 69.
    void frameGetters()
    {
        QWidget parent;
        QWidget view(&parent);
        view.setGeometry(10, 20, 100, 50);
        QCOMPARE(WJView::x(&view), 10);
        QCOMPARE(WJView::y(&view), 20);
        QCOMPARE(WJView::width(&view), 100);
        QCOMPARE(WJView::height(&view), 50);
        QCOMPARE(WJView::maxX(&view), 110);
        QCOMPARE(WJView::maxY(&view), 70);
    }

    // The other view sits at y 100 and the margin is 10. With height 50 the view goes to 100 + 50
    // + 10 = 160. With height 0 or negative it goes to the other view's y, 100, with no margin.
    // With no other view it goes to y 0.
    void positionBelowView_data()
    {
        QTest::addColumn<bool>("hasOther");
        QTest::addColumn<int>("otherHeight");
        QTest::addColumn<int>("expectedY");
        QTest::newRow("below a view with height") << true << 50 << 160;
        QTest::newRow("a view of height 0: its y, no margin") << true << 0 << 100;
        QTest::newRow("a view of negative height") << true << -5 << 100;
        QTest::newRow("no other view") << false << 0 << 0;
    }
    void positionBelowView()
    {
        QFETCH(bool, hasOther);
        QFETCH(int, otherHeight);
        QFETCH(int, expectedY);
        QWidget parent;
        QWidget other(&parent);
        // Only the other view's height varies between rows; its y stays 100.
        other.setGeometry(0, 100, 40, otherHeight);
        QWidget view(&parent);
        view.setGeometry(3, 7, 20, 20);
        WJView::positionBelowView(&view, hasOther ? &other : nullptr, 10);
        // Only y is expected to change; x and the size stay 3 and 20 x 20.
        QCOMPARE(view.geometry(), QRect(3, expectedY, 20, 20));
    }

    // The parent is shown so that isVisible reflects the view's own state.
    void fadeOutHidesThenFadeInShows()
    {
        QWidget parent;
        QWidget view(&parent);
        parent.show();
        bool completed = false;
        // With the zero scale, the completion runs before fadeOutWithCompletion returns, which is
        // why `completed` can be checked on the very next line.
        WJView::fadeOutWithCompletion(&view, [&] {
            QVERIFY(view.isHidden()); // hidden first, then told
            completed = true;
        });
        QVERIFY(completed);
        QCOMPARE(WJView::alpha(&view), 0.0);
        // fadeIn shows the view that the fade-out hid and brings its alpha back to 1.
        WJView::fadeIn(&view);
        QVERIFY(view.isVisible());
        QCOMPARE(WJView::alpha(&view), 1.0);
    }

    // A view faded in fully draws without its opacity effect, so a fade of
    // an ancestor never nests two live effects (Qt then paints the inner one
    // with a second painter on the same device and warns).
    void fullyFadedInViewDrawsWithoutAnEffect()
    {
        QWidget window;
        window.resize(200, 200);
        auto *outer = new QWidget(&window);
        outer->setGeometry(0, 0, 200, 200);
        auto *inner = new QWidget(outer);
        inner->setGeometry(10, 10, 150, 150);
        auto *leaf = new QLabel(QStringLiteral("leaf"), inner);
        leaf->setGeometry(5, 5, 100, 30);
        // After a full fade-in, inner keeps a graphics effect, but the effect is disabled.
        WJView::fadeIn(inner);
        QCOMPARE(WJView::alpha(inner), 1.0);
        QVERIFY(!inner->graphicsEffect()->isEnabled());
        // outer's effect is live at half opacity; the repaint below draws inner inside it.
        WJView::setAlpha(outer, 0.5);
        QVERIFY(outer->graphicsEffect()->isEnabled());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // From here on, any warning mentioning QPainter fails the test. The repaint therefore
        // checks that inner's disabled effect does not paint on its own while outer's effect is
        // live.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter")));
        window.repaint();
        QCoreApplication::processEvents();
        // Any alpha below 1 turns the effect back on, so it is disabled only at full opacity.
        WJView::setAlpha(inner, 0.4);
        QVERIFY(inner->graphicsEffect()->isEnabled());
    }

    void fadeVariantsEndStates()
    {
        QWidget parent;
        QWidget kept(&parent);
        // A QPointer lets the test see the deletion without touching freed memory.
        QPointer<QWidget> removed = new QWidget(&parent);
        parent.show();
        WJView::fadeOutNotHide(&kept);
        QVERIFY(kept.isVisible());
        QCOMPARE(WJView::alpha(&kept), 0.0);

        // fadeOutAndRemove is the variant of these three that also gets rid of the view.
        WJView::fadeOutAndRemove(removed);
        // The view is taken out of the parent's children at once, before it is deleted.
        QVERIFY(!parent.findChildren<QWidget *>().contains(removed.data()));
        // The deletion is deferred, so the posted DeferredDelete events are delivered here to
        // carry it out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(removed.isNull());

        int calls = 0;
        // The completion runs exactly once, and it runs synchronously under the zero scale.
        WJView::fadeInWithCompletion(&kept, [&] { ++calls; });
        QCOMPARE(calls, 1);
        QCOMPARE(WJView::alpha(&kept), 1.0);
    }

    void fadeReplacedByNewerFadeDoesNotUndoIt()
    {
        QWidget parent;
        QWidget view(&parent);
        parent.show();
        // At scale 1 this fade-out is still running when fadeIn starts below.
        WJAnimationTiming::setDurationScale(1.0); // this fade keeps running
        int outCompletions = 0;
        // The completion has not run yet because the fade is still in progress.
        WJView::fadeOutWithCompletion(&view, [&] { ++outCompletions; });
        QCOMPARE(outCompletions, 0);
        // The fade-in replaces the running fade-out and ends at once.
        WJAnimationTiming::setDurationScale(0.0);
        WJView::fadeIn(&view);
        // The replaced fade-out still calls its completion once, but the hide it would end with is
        // not applied.
        QCOMPARE(outCompletions, 1); // still told...
        QVERIFY(view.isVisible());   // ...but the view is not hidden under the fade-in
        QCOMPARE(WJView::alpha(&view), 1.0);
    }

    void oldStyleFadesReportToTheirDelegate()
    {
        QWidget parent;
        QWidget view(&parent);
        parent.show();
        FadeDelegate delegate;
        // The delegate is named by object and slot name rather than by a callable.
        WJView::fadeOutNotUsingBloksWithDelegate(&view, &delegate, "animationDidStop");
        // This fade lowers alpha to 0 without hiding the view.
        QVERIFY(view.isVisible());
        QCOMPARE(WJView::alpha(&view), 0.0);
        // The view is hidden so that the fast fade-in below has to show it again.
        view.hide();
        WJView::fadeInFastNotUsingBloksWithDelegate(&view, &delegate, "animationDidStop");
        QVERIFY(view.isVisible());
        QCOMPARE(WJView::alpha(&view), 1.0);
        // Each fade reports its own id, prefixed "UIView+Additions_", and both report ":finished"
        // under the zero scale.
        QCOMPARE(delegate.stops,
                 QStringList({"UIView+Additions_fadeOutNotUsingBloksWithDelegate:finished",
                              "UIView+Additions_fadeInFastNotUsingBloksWithDelegate:finished"}));
    }

    // The view gets three children tagged 7, 0 and 7, in that order. "remaining" lists the tags of
    // the children left, in child order.
    void subviewsByTag_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<int>>("remaining");
        QTest::newRow("all but tag 7") << "butTag" << QList<int>{7, 7};
        QTest::newRow("with tag 7") << "withTag" << QList<int>{0};
        QTest::newRow("all") << "all" << QList<int>{};
    }
    void subviewsByTag()
    {
        QFETCH(QString, operation);
        QFETCH(QList<int>, remaining);
        QWidget view;
        // Creating the children in this order gives the child list 7, 0, 7.
        for (int tag : {7, 0, 7}) {
            auto *child = new QWidget(&view);
            WJView::setTag(child, tag);
            // Each grandchild has no tag, which reads as 0.
            new QWidget(child); // grandchildren are left to their parents
        }
        // Any other operation value falls through to removeAllSubviews.
        if (operation == "butTag")
            WJView::removeAllSubviewsButViewsWithTag(&view, 7);
        else if (operation == "withTag")
            WJView::removeAllSubviewsWithTag(&view, 7);
        else
            WJView::removeAllSubviews(&view);
        QList<int> tags;
        // Only direct children are collected, so the untagged grandchildren of kept children do
        // not add extra 0s.
        for (QWidget *child : view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            tags << WJView::tag(child);
        QCOMPARE(tags, remaining);
    }

    // viewWithTag checks the view itself first, which is why root, tagged 1, finds itself. It then
    // searches depth first: `deep` under `a` is found before `b`, although `b` is a direct child
    // of root.
    void viewWithTagSearchesDepthFirstFromTheView()
    {
        QWidget root;
        WJView::setTag(&root, 1);
        auto *a = new QWidget(&root);
        auto *deep = new QWidget(a);
        WJView::setTag(deep, 5);
        auto *b = new QWidget(&root);
        WJView::setTag(b, 5);
        // A view whose tag was never set reads 0.
        QCOMPARE(WJView::tag(a), 0); // no tag set
        QCOMPARE(WJView::viewWithTag(&root, 1), &root);
        QCOMPARE(WJView::viewWithTag(&root, 5), deep);
        // An absent tag gives nullptr.
        QCOMPARE(WJView::viewWithTag(&root, 9), nullptr);
    }

    // A view filled while hidden is visible again afterwards, with what was
    // shown into it; a view that holds the focus is not hidden (the focus
    // would move elsewhere and stay there).
    void hiddenWhileFilled()
    {
        QWidget window;
        window.resize(200, 200);
        auto *view = new QWidget(&window);
        auto *field = new QLineEdit(view);
        // Without focus the field cannot hold the focus in the first part, so the view is free to
        // be hidden.
        field->setFocusPolicy(Qt::NoFocus); // until the second part
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        {
            // The guard hides the view while it lives and shows it again when it goes out of scope
            // at the closing brace.
            const WJView::HiddenWhileFilled filling(view);
            QVERIFY(!view->isVisible());
            (new QLabel(QStringLiteral("new"), view))->show();
        }
        QVERIFY(view->isVisible());
        // The label shown while its parent was hidden must be visible too, not only the view.
        for (QWidget *child : view->findChildren<QWidget *>())
            QVERIFY(child->isVisible());

        // The window must be active for setFocus to give the field the application's focus.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocusPolicy(Qt::StrongFocus);
        field->setFocus();
        // Focus arrives through events, so the comparison is retried until it holds.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        {
            const WJView::HiddenWhileFilled filling(view);
            // The view contains the focus widget, so the guard leaves it visible.
            QVERIFY(view->isVisible());
        }
        // The focus stays on the field after the guard ends.
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void pictures()
    {
        // The profile is a 320 x 480 point screen at scale 2.
        DeviceProfile profile = DeviceProfile::desktop();
        profile.setScreenSize(QSizeF(320, 480));
        profile.setScreenScale(2.0);
        DeviceProfile::setCurrent(profile);
        QWidget view;
        view.resize(40, 30);
        view.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::red);
        view.setPalette(palette);

        const QImage snapshot = WJView::snapshot(&view);
        // The snapshot is the view's size in points, 40 x 30, and is not doubled for the screen
        // scale.
        QCOMPARE(snapshot.size(), QSize(40, 30));
        QCOMPARE(snapshot.format(), QImage::Format_ARGB32_Premultiplied);
        // The last pixel, (39, 29), is filled red, so the whole view was painted.
        QCOMPARE(QColor(snapshot.pixel(39, 29)), QColor(Qt::red));
        const QImage screenshot = WJView::screenshot(&view);
        // The screenshot covers the whole screen, with the view painted at its top-left corner.
        QCOMPARE(screenshot.size(), QSize(320, 480)); // one pixel per point
        QCOMPARE(QColor(screenshot.pixel(0, 0)), QColor(Qt::red));
        // (100, 100) lies outside the 40 x 30 view and stays fully transparent.
        QCOMPARE(qAlpha(screenshot.pixel(100, 100)), 0);
    }

    void labelFitting()
    {
        QLabel label;
        label.setGeometry(5, 6, 60, 10);
        const QFontMetrics metrics(label.font());
        label.setText(QStringLiteral("several words that cannot fit on one line"));
        // The top-left corner and width stay as they were. The height grows until the wrapped text
        // fits, here at least three lines at a width of 60.
        WJLabel::adjustHeightToContent(&label);
        QCOMPARE(label.geometry().topLeft(), QPoint(5, 6));
        QCOMPARE(label.width(), 60);
        QVERIFY(label.height() >= 3 * metrics.lineSpacing());

        label.setText(QStringLiteral("one line\nand a longer second line"));
        WJLabel::adjustWidthToContent(&label);
        // The new width is the widest line's bounding width. The second, longer line sets it.
        QCOMPARE(label.width(), metrics.boundingRect(QStringLiteral("and a longer second line")).width());

        label.setText(QString());
        WJLabel::adjustHeightToContent(&label);
        WJLabel::adjustWidthToContent(&label);
        // Empty text shrinks both sides to 0.
        QCOMPARE(label.size(), QSize(0, 0));
    }

    void scrollContentSize()
    {
        QScrollArea area;
        // With no content widget this call changes nothing.
        WJScrollView::setContentHeight(&area, 500); // no content yet: nothing
        auto *content = new QWidget;
        content->resize(300, 200);
        area.setWidget(content);
        WJScrollView::setContentHeight(&area, 900);
        // The content height is set and its width of 300 is kept.
        QCOMPARE(content->size(), QSize(300, 900));
        WJScrollView::setContentWidth(&area, 120);
        // The width is set and the height of 900 is kept.
        QCOMPARE(content->size(), QSize(120, 900));
    }

    void textFieldInset()
    {
        WJTextField field;
        // The field has 15 points of inset on the left and right and none on the top and bottom.
        QCOMPARE(field.textMargins(), QMargins(15, 0, 15, 0));
    }

    // On a phone with a screen scale, the height becomes the screen height in points minus 20,
    // whatever it was: 568 gives 548, and 736 at scale 3 gives 716, not 736 / 2. With scale 0 or
    // on a tablet, the 300 is left alone.
    void heightToScreen_data()
    {
        QTest::addColumn<DeviceProfile::Idiom>("idiom");
        QTest::addColumn<double>("screenHeight");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("expected");
        const auto Phone = DeviceProfile::Idiom::Phone;
        QTest::newRow("568 at scale 2") << Phone << 568.0 << 2.0 << 548;
        QTest::newRow("480 at scale 1") << Phone << 480.0 << 1.0 << 460;
        QTest::newRow("480 at scale 2") << Phone << 480.0 << 2.0 << 460;
        QTest::newRow("736 at scale 3: points, not pixels / 2") << Phone << 736.0 << 3.0 << 716;
        QTest::newRow("no scale: unchanged") << Phone << 568.0 << 0.0 << 300;
        QTest::newRow("tablet: unchanged") << DeviceProfile::Idiom::Tablet << 768.0 << 2.0 << 300;
    }
    void heightToScreen()
    {
        QFETCH(DeviceProfile::Idiom, idiom);
        QFETCH(double, screenHeight);
        QFETCH(double, scale);
        QFETCH(int, expected);
        DeviceProfile profile = DeviceProfile::desktop();
        profile.setIdiom(idiom);
        profile.setScreenSize(QSizeF(320, screenHeight));
        profile.setScreenScale(scale);
        DeviceProfile::setCurrent(profile);
        QWidget parent;
        QWidget view(&parent);
        // Rows check the whole rectangle, so x, y and width must stay 4, 8 and 320.
        view.setGeometry(4, 8, 320, 300);
        WJViewController::adjustHeightToScreenSize(&view);
        QCOMPARE(view.geometry(), QRect(4, 8, 320, expected));
    }
};

// QTEST_MAIN provides main(), creating the application object and running each private slot as a
// test.
QTEST_MAIN(TstViewAdditions)
#include "tst_view_additions.moc"
