// The PDF page view: the last page of a bundled document, at its size, drawn
// into the bounds keeping its aspect ratio.

#include "toolkit/views/WJPDFView.h"

#include <QTest>

class TstViewPdf : public QObject
{
    Q_OBJECT

private slots:
    void showsTheLastPageAtItsSize()
    {
        WJPDFView view(QStringLiteral("tst_twopages"));
        QCOMPARE(view.document().pageCount(), 2);
        QCOMPARE(view.page(), 1);
        QCOMPARE(view.geometry(), QRect(0, 0, 200, 100));
        const QImage picture = view.grab().toImage();
        const QPoint middle(picture.width() / 2, picture.height() / 2);
        QCOMPARE(QColor(picture.pixel(middle)), QColor(Qt::red));
    }

    void keepsTheAspectRatioInOtherBounds()
    {
        WJPDFView view(QStringLiteral("tst_twopages"));
        view.resize(200, 300); // the 2:1 page fits as 200 x 100, centred: white above and below
        const QImage picture = view.grab().toImage().scaled(200, 300);
        QCOMPARE(QColor(picture.pixel(100, 150)), QColor(Qt::red));
        QCOMPARE(QColor(picture.pixel(100, 20)), QColor(Qt::white));
        QCOMPARE(QColor(picture.pixel(100, 280)), QColor(Qt::white));
    }

    void missingDocumentLeavesAnEmptyView()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no pages"));
        WJPDFView view(QStringLiteral("no_such_document"));
        QCOMPARE(view.page(), -1);
        QCOMPARE(view.size(), QSize(0, 0));
    }
};

QTEST_MAIN(TstViewPdf)
#include "tst_view_pdf.moc"
