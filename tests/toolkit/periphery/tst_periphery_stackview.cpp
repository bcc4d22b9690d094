// The stack view: views placed one after another downwards or rightwards,
// spacers, insertion and removal (which never move the other views).

#include "toolkit/periphery/WJStackViewController.h"

#include <QLabel>
#include <QTest>

namespace {

// Builds a bare widget with no parent; once added it becomes a child of stack.view(), as the
// parentWidget check below shows, so the tests never delete it themselves.
QWidget *box(const QSize &size)
{
    auto *view = new QWidget;
    view->resize(size);
    return view;
}

} // namespace

class TstPeripheryStackView : public QObject
{
    Q_OBJECT

private slots:
    void stacksFromTheLastView_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<QPoint>>("origins");
        // Views of 30 x 40 and 50 x 20, then a 30 spacer, then a 10 x 10 view, padding 10.
        QTest::newRow("downwards") << 0 << QList<QPoint>{{0, 10}, {0, 60}, {0, 90}, {0, 130}};
        // Rightwards sums widths: 10, then 10 + 30 + 10 = 50, 50 + 50 + 10 = 110 and 110 + 30 + 10
        // = 150. The downwards row does the same with heights: 10, 10 + 40 + 10 = 60, 60 + 20 + 10
        // = 90 and 90 + 30 + 10 = 130.
        QTest::newRow("rightwards") << 1 << QList<QPoint>{{10, 0}, {50, 0}, {110, 0}, {150, 0}};
        // Type 7 gives the same origins as type 1, so a type that is neither 0 nor 1 stacks
        // rightwards.
        QTest::newRow("any other type is rightwards") << 7 << QList<QPoint>{{10, 0}, {50, 0}, {110, 0}, {150, 0}};
    }
    void stacksFromTheLastView()
    {
        QFETCH(int, type);
        QFETCH(QList<QPoint>, origins);
        WJStackViewController stack(type, QRect(5, 5, 320, 480));
        // The controller's own view takes the constructor's rectangle, offset (5, 5) included,
        // while the views added to it are placed in that view's coordinates from (0, 0).
        QCOMPARE(stack.view()->geometry(), QRect(5, 5, 320, 480));
        stack.setPadding(10);
        QWidget *first = box(QSize(30, 40));
        QWidget *second = box(QSize(50, 20));
        QWidget *third = box(QSize(10, 10));
        stack.addView(first);
        stack.addView(second);
        stack.insertSpaceOfHeight(30); // a square spacer: the same along either axis
        stack.addView(third);
        QCOMPARE(first->pos(), origins.at(0));
        QCOMPARE(second->pos(), origins.at(1));
        // The spacer has no pointer of its own here, so it is reached by its index; it counts as a
        // view both in views() and in the total of 4.
        QCOMPARE(stack.views().at(2)->pos(), origins.at(2));
        QCOMPARE(stack.views().at(2)->size(), QSize(30, 30));
        QVERIFY(qobject_cast<WJStackViewSpace *>(stack.views().at(2)));
        QCOMPARE(third->pos(), origins.at(3));
        QCOMPARE(third->size(), QSize(10, 10)); // sizes are kept
        QCOMPARE(third->parentWidget(), stack.view());
        QCOMPARE(stack.views().size(), 4);
    }

    void removalMovesNothingAndTheNextViewFollowsTheNewLast()
    {
        WJStackViewController stack(0, QRect(0, 0, 320, 480));
        stack.setPadding(10);
        QWidget *a = box(QSize(10, 40));
        QWidget *b = box(QSize(10, 20));
        stack.addView(a);
        stack.addView(b);
        QPointer<QWidget> removed(b);
        // With padding 10, a sits at y 10 and b at 10 + 40 + 10 = 60; removing b frees that place,
        // which c then takes.
        stack.removeLasView();
        QCOMPARE(stack.views(), QList<QWidget *>{a});
        // QTRY_VERIFY keeps processing events until the QPointer clears or it times out, so a
        // deletion that only runs from the event loop still passes.
        QTRY_VERIFY(removed.isNull()); // removed views are destroyed
        QWidget *c = box(QSize(10, 5));
        stack.addView(c);
        QCOMPARE(c->pos(), QPoint(0, 60)); // after a, not after the removed b

        stack.removeViewAtIndex(0);
        QCOMPARE(stack.views(), QList<QWidget *>{c});
        QCOMPARE(c->pos(), QPoint(0, 60));
        // Indexes 5 and -1 both lie outside the one-item list and leave it unchanged.
        stack.removeViewAtIndex(5); // outside the list: nothing
        stack.removeViewAtIndex(-1);
        QCOMPARE(stack.views().size(), 1);
        stack.removeLasView();
        stack.removeLasView(); // empty: nothing
        QVERIFY(stack.views().isEmpty());
    }

    void insertionPlacesAfterTheLastView()
    {
        WJStackViewController stack(0, QRect(0, 0, 320, 480));
        stack.setPadding(5);
        QWidget *a = box(QSize(10, 40));
        QWidget *b = box(QSize(10, 20));
        stack.addView(a);
        stack.addView(b);
        QWidget *front = box(QSize(10, 10));
        // With padding 5, a is at 5 and b at 5 + 40 + 5 = 50, so front lands at 50 + 20 + 5 = 75
        // even though it is listed first.
        stack.insertView(front, 0);
        QCOMPARE(stack.views(), (QList<QWidget *>{front, a, b}));
        QCOMPARE(front->pos(), QPoint(0, 75)); // after b, the last listed view
        QCOMPARE(a->pos(), QPoint(0, 5));      // not moved
        QWidget *far = box(QSize(10, 10));
        stack.insertView(far, 99); // past the end: appended
        QCOMPARE(stack.views().last(), far);
    }

    void labelsFitTheirText()
    {
        WJStackViewController stack(0, QRect(0, 0, 320, 480));
        auto *label = new QLabel(QStringLiteral("One line\nand another\nand a third"));
        label->setWordWrap(true);
        label->resize(200, 5);
        stack.addLabel(label);
        // addLabel grows the 5-pixel height so the three lines fit at width 200; the 2-pixel slack
        // allows a small shortfall against three font heights.
        QVERIFY(label->height() >= 3 * label->fontMetrics().height() - 2);
        QCOMPARE(label->pos(), QPoint(0, 0));
        stack.insertSpaceOfWidth(12);
        // No padding was set, so the label sits at (0, 0) and the spacer, stacking downwards,
        // starts exactly at the label's bottom.
        QCOMPARE(stack.views().last()->pos(), QPoint(0, label->height()));
    }
};

QTEST_MAIN(TstPeripheryStackView)
#include "tst_periphery_stackview.moc"
