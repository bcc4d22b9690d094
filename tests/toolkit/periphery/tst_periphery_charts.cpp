// The chart views checked on rendered images: the canvas, axis labels, bar,
// grouped, stacked, box and line charts, pies, legends, palette wrap and the
// touch overlay. Each chart kind is also written to a PNG under the build
// folder (screenshots/periphery/) for review.

#include "toolkit/periphery/WJChartGraphView.h"
#include "toolkit/periphery/WJChartItemView.h"
#include "toolkit/periphery/WJChartLegendView.h"
#include "toolkit/periphery/WJChartOverlayView.h"
#include "toolkit/periphery/WJChartPieSliceView.h"
#include "toolkit/periphery/WJChartPieView.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJViewFade.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

// Paints the widget and its children into an image of the widget's size. The image starts fully
// transparent and only DrawChildren is passed, so the window background is not painted and any
// pixel no view paints keeps alpha 0. The alpha checks further down rely on this.
QImage render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Compares red, green and blue separately and ignores alpha. For example, (217, 217, 217) against
// (214, 220, 217) passes at tolerance 4, because no channel is more than 3 apart.
bool sameColor(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// toPoint rounds to the nearest pixel. So {35.5, 100} reads pixel (36, 100) and {81.8, 150} reads
// (82, 150).
QColor pixelAt(const QImage &image, QPointF point)
{
    return QColor::fromRgba(image.pixel(point.toPoint()));
}

// Returns only the chart's direct WJChartItemView children, so labels and the overlay are left
// out. The tests index this list as if it follows the order in which the chart added the items.
QList<WJChartItemView *> items(const QWidget *chart)
{
    return chart->findChildren<WJChartItemView *>(Qt::FindDirectChildrenOnly);
}

// Returns the first direct-child label whose text matches exactly, or nullptr when none does.
QLabel *labelWithText(const QWidget *chart, const QString &text)
{
    for (QLabel *label : chart->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

// A 300 x 200 graph over 0..10 on both axes, with labels every 5.
std::unique_ptr<WJChartGraphView> makeGraph(const QSize &size = QSize(300, 200))
{
    // The frame sits at the origin, so view coordinates and image pixels coincide. At 300 x 200
    // the canvas is (37, 22, 241, 156), so one y unit is 15.6 px up from 178 and one x unit is
    // 24.1 px right from 37. For example, x 5 maps to 157.5 and y 5 maps to 100.
    auto graph = std::make_unique<WJChartGraphView>(QRect(QPoint(0, 0), size));
    graph->drawYAxisRange({0, 10}, {"0", "5", "10"});
    graph->drawXAxisRange({0, 10}, {"0", "5", "10"});
    return graph;
}

QString screenshotPath(const QString &name)
{
    // ORVIO_TEST_BINARY_DIR, when set, chooses the root folder; otherwise the current directory is
    // used. mkpath creates the screenshots/periphery folders if they are missing, so a save does
    // not fail on a fresh build folder.
    const QString root = qEnvironmentVariable("ORVIO_TEST_BINARY_DIR", QDir::currentPath());
    QDir dir(root + QStringLiteral("/screenshots/periphery"));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name + QStringLiteral(".png"));
}

} // namespace

class TstPeripheryCharts : public QObject
{
    Q_OBJECT

private:
    // Read once for each test object; the tests expect defaultColors() to hold 11 colours.
    const QList<QColor> palette = WJChartAbstractView::defaultColors();

private slots:
    // Runs once before the first test, so every later test sees a duration scale of 0.
    void initTestCase() { WJAnimationTiming::setDurationScale(0); }

    void canvasFromFrameAndPads_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<float>("xPad");
        QTest::addColumn<float>("yPad");
        QTest::addColumn<QRectF>("canvas");
        // Both rows need the same x and y pads. In the first row the pads leave the canvas at its
        // default. In the second row both pads are 20 larger: the left edge moves from 37 to 57,
        // the top from 22 to 32, the right edge from 278 to 268 and the bottom from 178 to 158.
        QTest::newRow("defaults, 300 x 200") << QSize(300, 200) << 20.0f << 30.0f << QRectF(37, 22, 241, 156);
        QTest::newRow("wider pads") << QSize(300, 200) << 40.0f << 50.0f << QRectF(57, 32, 211, 126);
    }
    void canvasFromFrameAndPads()
    {
        QFETCH(QSize, size);
        QFETCH(float, xPad);
        QFETCH(float, yPad);
        QFETCH(QRectF, canvas);
        WJChartGraphView graph(QRect(QPoint(0, 0), size));
        // The default canvas insets the frame by 37 on the left, 22 on top, 22 on the right and 22
        // at the bottom.
        QCOMPARE(graph.canvas(), QRectF(37, 22, size.width() - 59, size.height() - 44));
        graph.setXLabelPad(xPad);
        graph.setYLabelPad(yPad);
        QCOMPARE(graph.canvas(), QRectF(37, 22, size.width() - 59, size.height() - 44)); // not yet
        // The pad setters alone leave the canvas as it was; this call is what applies them.
        graph.calculateWJChartBounds();
        QCOMPARE(graph.canvas(), canvas);
    }

    void defaultsAndPalette()
    {
        WJChartGraphView graph(QRect(0, 0, 300, 200));
        QCOMPARE(graph.barThickness(), 20.0f);
        QCOMPARE(graph.overlay(), nullptr);
        QCOMPARE(palette.size(), 11);
        QCOMPARE(palette.first(), QColor::fromRgbF(0.19f, 0.6f, 0.85f));
        QCOMPARE(palette.last(), QColor::fromRgbF(0.87f, 0.87f, 0.87f));
        // colorAt wraps around the palette, so index 11 of an 11-colour palette gives colour 0.
        QCOMPARE(graph.colorAt(11), palette.at(0));
        graph.setColors({});
        // With an empty palette, every index gives black.
        QCOMPARE(graph.colorAt(3), QColor(Qt::black));
    }

    void axisLabelsFromBottomToTop()
    {
        WJChartGraphView graph(QRect(0, 0, 300, 200));
        graph.drawYAxisRange({0, 10}, {"low", "high"});
        graph.drawXAxisRange({0, 10}, {"only"});
        // Centred at half the pad, first at the canvas bottom, last at its top.
        QCOMPARE(QRectF(labelWithText(&graph, "low")->geometry()).center().y(), 178.0);
        QCOMPARE(QRectF(labelWithText(&graph, "high")->geometry()).center().y(), 22.0);
        // The label's right edge sits at 29, which is 8 px left of the canvas edge at 37.
        QCOMPARE(labelWithText(&graph, "low")->geometry().right(), 29);
        // A single x label sits at the left end, below the canvas.
        const QRectF only = labelWithText(&graph, "only")->geometry();
        // x 36 is about the canvas left edge at 37; y 188 is 10 px below the canvas bottom at 178.
        QVERIFY(std::abs(only.center().x() - 36) <= 1);
        QVERIFY(std::abs(only.center().y() - 188) <= 1);

        const QImage image = render(&graph);
        QVERIFY(sameColor(pixelAt(image, {35.5, 100}), Qt::black)); // the y axis, 2 wide left of the canvas
        QVERIFY(sameColor(pixelAt(image, {150, 178.5}), Qt::black)); // the x axis under the canvas
        // Grid lines: black at 0.15 over white.
        QVERIFY(sameColor(pixelAt(image, {150, 22}), QColor(217, 217, 217), 4));
        // With only two y labels, the grid lines lie at 178 and 22, so row 100 stays white.
        QVERIFY(sameColor(pixelAt(image, {150, 100}), Qt::white)); // no grid between labels
        QVERIFY(qAlpha(image.pixel(0, 0)) < 10); // the shadow fades out at the corner
    }

    void verticalBarsSkipEmptyEntries()
    {
        auto graph = makeGraph();
        const std::vector<QPointF> points{{2, 5}, {5, 0}, {8, 10}};
        graph->drawVBarsSize(unsigned(points.size()), points.data());
        const auto bars = items(graph.get());
        // The y value of (5, 0) is the range minimum, so its bar would be 0 px tall and no item is
        // made for it.
        QCOMPARE(bars.size(), 2); // the bar at the range minimum has no height
        // x 2 maps to 85.2; centring 20 px on it gives left 75. y 5 maps to 100, giving a height
        // of 178 - 100 = 78. The value string shows the data y with one decimal.
        QCOMPARE(bars.at(0)->geometry(), QRect(75, 100, 20, 78));
        QCOMPARE(bars.at(0)->valueString(), QStringLiteral("5.0"));
        // x 8 maps to 229.8, giving left 219.8, rounded to 220. y 10 reaches the canvas top at 22,
        // giving a height of 156.
        QCOMPARE(bars.at(1)->geometry(), QRect(220, 22, 20, 156));

        const QImage image = render(graph.get());
        QVERIFY(sameColor(pixelAt(image, {86, 150}), palette.at(0)));
        QVERIFY(sameColor(pixelAt(image, {230, 50}), palette.at(2))); // colour by the entry's index
        // (86, 90) lies above the first bar's top at 100 and away from the grid lines at 100 and
        // 22.
        QVERIFY(sameColor(pixelAt(image, {86, 90}), Qt::white));
    }

    void paletteWrapsPastItsEnd()
    {
        // At width 400 the canvas is 341 wide, so one x unit is 34.1 px. Steps of 0.7 put the bars
        // about 24 px apart, and with a thickness of 6 they never overlap.
        auto graph = makeGraph(QSize(400, 200));
        graph->setBarThickness(6);
        std::vector<QPointF> points;
        for (int i = 0; i < 13; ++i)
            points.push_back({0.5 + i * 0.7, 4});
        graph->drawVBarsSize(unsigned(points.size()), points.data());
        const QImage image = render(graph.get());
        const auto bars = items(graph.get());
        QCOMPARE(bars.size(), 13);
        QVERIFY(sameColor(pixelAt(image, bars.at(10)->geometry().center()), palette.at(10)));
        // Index 11 wraps back to palette colour 0, and index 12 to colour 1.
        QVERIFY(sameColor(pixelAt(image, bars.at(11)->geometry().center()), palette.at(0)));
        QVERIFY(sameColor(pixelAt(image, bars.at(12)->geometry().center()), palette.at(1)));
    }

    void horizontalAndGroupedBars()
    {
        auto graph = makeGraph();
        const QPointF horizontal{5, 5};
        graph->drawHBarsSize(1, &horizontal);
        // The bar runs from the canvas left edge at 37 to x 5 at 157.5, giving width 121. It is
        // centred on y 5 (pixel 100), so it spans rows 90 to 110.
        QCOMPARE(items(graph.get()).last()->geometry(), QRect(37, 90, 121, 20));
        QCOMPARE(items(graph.get()).last()->valueString(), QStringLiteral("5.0"));

        auto grouped = makeGraph();
        const std::vector<QPointF> pair{{5, 5}, {5, 10}};
        grouped->drawVMultiBarSize(2, pair.data());
        const auto bars = items(grouped.get());
        // Side by side: the first starts one thickness left of the x position.
        QCOMPARE(bars.at(0)->geometry(), QRect(138, 100, 20, 78));
        QCOMPARE(bars.at(1)->geometry(), QRect(158, 22, 20, 156));
        // Drawing again adds items without removing the earlier ones, so the new bars are items 2
        // and 3.
        grouped->drawHMultiBarSize(2, pair.data());
        // The same rule applies vertically. y 5 is pixel 100, so i = 0 has its top at 100 - 20 =
        // 80. y 10 is pixel 22, so i = 1 has its top at 22 - 20 + 20 = 22.
        QCOMPARE(items(grouped.get()).at(2)->geometry().top(), 80);
        QCOMPARE(items(grouped.get()).at(3)->geometry().top(), 22);
    }

    void stackedBarsSkipLowerEntries()
    {
        auto graph = makeGraph();
        const std::vector<QPointF> segments{{5, 3}, {5, 2}, {5, 7}};
        graph->drawVSegmentedBarSize(3, segments.data());
        const auto bars = items(graph.get());
        // The running top is 3. The next entry, 2, lies below it and is skipped; 7 stacks from 3.
        QCOMPARE(bars.size(), 2);
        // y 3 maps to 131.2 and y 7 maps to 68.8. So the first part spans 131 to 178 (height 47)
        // and the second spans 69 to 131 (height 62).
        QCOMPARE(bars.at(0)->geometry(), QRect(148, 131, 20, 47)); // 0 to 3
        QCOMPARE(bars.at(1)->geometry(), QRect(148, 69, 20, 62));  // 3 to 7, on top of it
        QCOMPARE(bars.at(1)->valueString(), QStringLiteral("7.0"));
        const QImage image = render(graph.get());
        QVERIFY(sameColor(pixelAt(image, {156, 150}), palette.at(0)));
        // The upper part takes the colour of entry 2, the skipped entry still counting toward the
        // index.
        QVERIFY(sameColor(pixelAt(image, {156, 100}), palette.at(2)));

        auto across = makeGraph();
        across->drawHSegmentedBarSize(3, std::vector<QPointF>{{2, 5}, {1, 5}, {6, 5}}.data());
        const auto parts = items(across.get());
        QCOMPARE(parts.size(), 2);
        // x 2 maps to 85.2 and x 6 maps to 181.6, so the parts span 37 to 85 and 85 to 182. The
        // entry with x 1 falls behind the running end and is skipped.
        QCOMPARE(parts.at(0)->geometry(), QRect(37, 90, 48, 20));
        QCOMPARE(parts.at(1)->geometry(), QRect(85, 90, 97, 20));
    }

    void boxesUnderTheirMarkers()
    {
        auto graph = makeGraph();
        const WJChartBox box{QPointF(5, 5), {2, 8}};
        graph->drawVBoxAndWhiskerSize(1, &box);
        const auto parts = items(graph.get());
        QCOMPARE(parts.size(), 2);
        // y 8 maps to 53.2 and y 2 maps to 146.8, giving top 53 and height 94. The box is centred
        // on x 157.5 with thickness 20, so it starts at 148.
        QCOMPARE(parts.at(0)->geometry(), QRect(148, 53, 20, 94)); // 2 to 8
        QCOMPARE(WJView::alpha(parts.at(0)), 0.4);
        // The 5 px marker is centred on (157.5, 100), so its top-left is (155, 97.5), rounded to
        // (155, 98).
        QCOMPARE(parts.at(1)->geometry(), QRect(155, 98, 5, 5)); // the marker, added after the box
        QCOMPARE(parts.at(1)->valueString(), QStringLiteral("5.0"));
        const QImage image = render(graph.get());
        // (156, 100) falls inside the marker, which is drawn above the translucent box.
        QVERIFY(sameColor(pixelAt(image, {156, 100}), palette.at(0)));
        // Grey at 0.4 over white.
        QVERIFY(sameColor(pixelAt(image, {150, 60}), QColor(204, 204, 204), 4));

        auto across = makeGraph();
        const WJChartBox wide{QPointF(4, 5), {1, 6}};
        across->drawHBoxAndWhiskerSize(1, &wide);
        // The range 1 to 6 maps to x 61.1 to 181.6, and the box is centred on y 5, spanning rows
        // 90 to 110. The marker's value string is the data x, 4.
        QCOMPARE(items(across.get()).at(0)->geometry(), QRect(61, 90, 121, 20));
        QCOMPARE(items(across.get()).at(1)->valueString(), QStringLiteral("4.0"));
    }

    void lineThroughItsMarkers()
    {
        auto graph = makeGraph();
        const std::vector<QPointF> points{{0, 0}, {5, 10}, {10, 5}};
        graph->drawNumberOfPoints(3, points.data());
        const auto markers = items(graph.get());
        QCOMPARE(markers.size(), 3);
        // (5, 10) maps to (157.5, 22), so the 5 px marker's top-left is (155, 19.5), rounded to
        // 20.
        QCOMPARE(markers.at(1)->geometry(), QRect(155, 20, 5, 5));
        // The marker's value is its vertical position in the view, not the data value.
        QCOMPARE(markers.at(1)->valueString(), QStringLiteral("22.0"));
        // (10, 5) sits at view y 100.
        QCOMPARE(markers.at(2)->valueString(), QStringLiteral("100.0"));
        const QImage image = render(graph.get());
        // Across the first segment, away from the grid: at its core, blue at 0.5 over white.
        QColor core = Qt::white;
        for (int x = 70; x < 95; ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, 120));
            if (c.red() < core.red())
                core = c;
        }
        QVERIFY2(sameColor(core, QColor(127, 127, 255), 6), qPrintable(core.name()));
        // At row 150 the segment is near x 58.6, so (82, 150) lies off the line and off every grid
        // row.
        QVERIFY(sameColor(pixelAt(image, {81.8, 150}), Qt::white));
    }

    void zeroWidthRangeDrawsNothing()
    {
        WJChartGraphView graph(QRect(0, 0, 300, 200));
        // The y range starts and ends at 5, so it has no width.
        graph.drawYAxisRange({5, 5}, {});
        graph.drawXAxisRange({0, 10}, {});
        const std::vector<QPointF> points{{2, 7}};
        graph.drawVBarsSize(1, points.data());
        graph.drawVSegmentedBarSize(1, points.data());
        // Neither the plain bars nor the stacked bars add an item for such a range.
        QVERIFY(items(&graph).isEmpty());
    }

    void pieSlicesByValue_data()
    {
        QTest::addColumn<std::vector<float>>("values");
        QTest::newRow("1, 0, 3") << std::vector<float>{1, 0, 3};
        // A negative value counts like 0, so both rows total 4 and make the same two slices.
        QTest::newRow("a negative value does not count") << std::vector<float>{1, -4, 3};
    }
    void pieSlicesByValue()
    {
        QFETCH(std::vector<float>, values);
        WJChartPieView pie(QRect(0, 0, 200, 200));
        pie.drawNumberOfItemsWithValues(unsigned(values.size()), values.data());
        const auto slices = pie.findChildren<WJChartPieSliceView *>();
        QCOMPARE(slices.size(), 2);
        QCOMPARE(slices.at(0)->startDegrees(), 0.0f);
        // 1 of 4 gives 90°. The zero entry makes no slice. 3 of 4 gives the remaining 270°, from
        // 90 to 360.
        QCOMPARE(slices.at(0)->endDegrees(), 90.0f);
        QCOMPARE(slices.at(0)->color(), palette.at(0));
        QCOMPARE(slices.at(1)->startDegrees(), 90.0f);
        QCOMPARE(slices.at(1)->endDegrees(), 360.0f);
        // Colours follow the entry index, so the third entry takes palette colour 2.
        QCOMPARE(slices.at(1)->color(), palette.at(2));
        // Every slice covers the whole pie's rectangle; only its angles differ.
        QCOMPARE(slices.at(1)->geometry(), pie.rect());

        const QImage image = render(&pie);
        // Angles grow clockwise from 3 o'clock: the first quarter is bottom right.
        QVERIFY(sameColor(pixelAt(image, {140, 140}), palette.at(0)));
        QVERIFY(sameColor(pixelAt(image, {60, 60}), palette.at(2)));
        QVERIFY(sameColor(pixelAt(image, {140, 60}), palette.at(2)));
        // Radius 100 - 7: nothing beyond it.
        QCOMPARE(qAlpha(image.pixel(196, 100)), 0);
        QVERIFY(qAlpha(image.pixel(190, 100)) > 0);
    }

    void pieSlicesByPercentage()
    {
        WJChartPieView pie(QRect(0, 0, 100, 100));
        const std::vector<float> fractions{0.25f, 0.5f};
        // The fractions give 0° to 90° and 90° to 270°, and 270° to 360° is left without a slice.
        // The value string is the fraction × 100 with one decimal and a percent sign.
        pie.drawNumberOfItemsWithPercentages(2, fractions.data());
        const auto slices = pie.findChildren<WJChartPieSliceView *>();
        QCOMPARE(slices.size(), 2);
        QCOMPARE(slices.at(1)->endDegrees(), 270.0f);
        QCOMPARE(slices.at(0)->valueString(), QStringLiteral("25.0%"));
        QCOMPARE(slices.at(1)->valueString(), QStringLiteral("50.0%"));
        const QImage image = render(&pie);
        QCOMPARE(qAlpha(image.pixel(70, 30)), 0); // the last quarter is left empty

        // A press goes to the slice under it, not to the topmost slice.
        pie.show();
        QCOMPARE(pie.childAt(70, 70), slices.at(0));
        // (30, 50) lies at 180°, inside the 90° to 270° slice.
        QCOMPARE(pie.childAt(30, 50), slices.at(1));
        QCOMPARE(pie.childAt(70, 30), nullptr);
        QTest::mousePress(slices.at(0), Qt::LeftButton, {}, QPoint(70, 70));
        // Pressing a slice opens the pie's overlay with that slice's value string.
        QCOMPARE(pie.overlay()->label()->text(), QStringLiteral("25.0%"));
        QTest::mouseRelease(slices.at(0), Qt::LeftButton, {}, QPoint(70, 70));

        WJChartPieSliceView blank(QRect(0, 0, 50, 50));
        QCOMPARE(qAlpha(render(&blank).pixel(25, 25)), 0); // no colour: nothing drawn
    }

    void legendInColumns()
    {
        // The defaults are padding 5 and marker size 15.
        WJChartLegendView legend(QRect(0, 0, 200, 60));
        QCOMPARE(legend.padding(), 5);
        QCOMPARE(legend.markerSize(), 15);
        legend.drawLabels({"Yoga", "Pilates", "Meditation"}, 2);
        // Two columns across 200 px make each column 100 wide. A label starts 5 + 15 = 20 into its
        // column and is 100 - 20 - 5 = 75 wide.
        QCOMPARE(labelWithText(&legend, "Yoga")->geometry().topLeft().x(), 20);
        QCOMPARE(labelWithText(&legend, "Yoga")->width(), 75);
        // The second column starts at 100, so its label starts at 100 + 20 = 120.
        QCOMPARE(labelWithText(&legend, "Pilates")->x(), 120);
        // The third label wraps to the second row, in the first column.
        QCOMPARE(labelWithText(&legend, "Meditation")->geometry().center().y(), 27);
        const QImage image = render(&legend);
        // Each marker is checked 7 px into its column and row: (7, 7) and (107, 7) in the first
        // row, and (7, 27) in the second.
        QVERIFY(sameColor(pixelAt(image, {7, 7}), palette.at(0)));
        QVERIFY(sameColor(pixelAt(image, {107, 7}), palette.at(1)));
        QVERIFY(sameColor(pixelAt(image, {7, 27}), palette.at(2)));

        WJChartLegendView noColumns(QRect(0, 0, 100, 60));
        noColumns.drawLabels({"a", "b"}, 0); // read as one column
        // With one column, "b" takes the second row at the same x 20 that the first column uses.
        QCOMPARE(labelWithText(&noColumns, "b")->x(), 20);
        QCOMPARE(labelWithText(&noColumns, "b")->geometry().center().y(), 27);
    }

    void touchShowsOneOverlay()
    {
        auto graph = makeGraph();
        graph->show();
        const std::vector<QPointF> points{{2, 5}, {8, 10}};
        graph->drawVBarsSize(2, points.data());
        const auto bars = items(graph.get());

        // The press point is in the bar's own coordinates. The bar sits at (75, 100), so the press
        // lands at graph point (85, 140).
        QTest::mousePress(bars.at(0), Qt::LeftButton, {}, QPoint(10, 40));
        // The item keeps the press point in its own coordinates.
        QCOMPARE(bars.at(0)->touchPoint(), QPointF(10, 40));
        WJChartOverlayView *overlay = graph->overlay();
        QVERIFY(overlay);
        QCOMPARE(overlay->parentWidget(), graph.get());
        QCOMPARE(overlay->label()->text(), QStringLiteral("5.0"));
        // Centred on the touch, raised by 50 (to the nearest point).
        const QPointF centre = QRectF(overlay->geometry()).center();
        // The graph point (85, 140) raised by 50 gives the expected centre (85, 90).
        QVERIFY2(std::abs(centre.x() - 85) <= 0.5 && std::abs(centre.y() - 90) <= 0.5,
                 qPrintable(QStringLiteral("%1, %2").arg(centre.x()).arg(centre.y())));
        // The overlay's background view holds a pixmap once the overlay is shown.
        QVERIFY(!overlay->bkgView()->pixmap().isNull());

        // A second item while the overlay is up leaves the first overlay in place.
        QTest::mousePress(bars.at(1), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(graph->overlay(), overlay);
        QCOMPARE(overlay->label()->text(), QStringLiteral("5.0"));
        QTest::mouseRelease(bars.at(1), Qt::LeftButton, {}, QPoint(5, 5));
        // Releasing any item removes the overlay, even though a different item opened it.
        QCOMPARE(graph->overlay(), nullptr);
        QTest::mouseRelease(bars.at(0), Qt::LeftButton, {}, QPoint(10, 40));
        // A later release finds no overlay and leaves the graph without one.
        QCOMPARE(graph->overlay(), nullptr);
    }

    // Not a check: one picture of each chart kind, for review.
    void writeScreenshots()
    {
        // Cells are 320 wide and 220 tall, two to a row. The seventh cell (cell 6) starts at y 10
        // + 3 × 220 = 670 and its 200 px image ends at 870, inside the 900 px sheet.
        QImage sheet(660, 900, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(236, 239, 242));
        QPainter painter(&sheet);
        int cell = 0;
        auto place = [&](QWidget *chart, const QString &name) {
            const QImage image = render(chart);
            QVERIFY(image.save(screenshotPath(name)));
            // The cell index alternates columns (cell % 2) and moves down a row every two cells
            // (cell / 2).
            painter.drawImage(QPoint(10 + (cell % 2) * 320, 10 + (cell / 2) * 220), image);
            ++cell;
        };
        {
            auto graph = makeGraph();
            graph->drawNumberOfPoints(5, std::vector<QPointF>{{0, 2}, {2.5, 6}, {5, 4}, {7.5, 9}, {10, 7}}.data());
            place(graph.get(), "chart-line");
        }
        {
            auto graph = makeGraph();
            graph->drawVBarsSize(4, std::vector<QPointF>{{1.5, 4}, {4, 7}, {6.5, 2.5}, {9, 9}}.data());
            place(graph.get(), "chart-bars");
        }
        {
            auto graph = makeGraph();
            graph->setBarThickness(12);
            graph->drawVMultiBarSize(3, std::vector<QPointF>{{2.5, 6}, {2.5, 8}, {2.5, 3}}.data());
            graph->drawVMultiBarSize(3, std::vector<QPointF>{{7.5, 4}, {7.5, 9}, {7.5, 5}}.data());
            // A horizontal bar is added to the same graph as the grouped bars, so both kinds show
            // together.
            graph->drawHBarsSize(1, std::vector<QPointF>{{3, 1}}.data());
            place(graph.get(), "chart-grouped");
        }
        {
            auto graph = makeGraph();
            graph->drawVSegmentedBarSize(3, std::vector<QPointF>{{2.5, 3}, {2.5, 5}, {2.5, 9}}.data());
            graph->drawHSegmentedBarSize(3, std::vector<QPointF>{{3, 7.5}, {6, 7.5}, {8, 7.5}}.data());
            place(graph.get(), "chart-stacked");
        }
        {
            auto graph = makeGraph();
            graph->drawVBoxAndWhiskerSize(2, std::vector<WJChartBox>{{{2.5, 5}, {3, 7}}, {{5, 6}, {2, 9}}}.data());
            graph->drawHBoxAndWhiskerSize(1, std::vector<WJChartBox>{{{7, 2}, {6, 9}}}.data());
            place(graph.get(), "chart-box");
        }
        {
            QWidget pieAndLegend;
            pieAndLegend.resize(300, 200);
            // The pie and legend are children of pieAndLegend. Rendering the parent draws both
            // side by side, and destroying the parent removes them.
            auto *pie = new WJChartPieView(QRect(0, 0, 200, 200), &pieAndLegend);
            pie->drawNumberOfItemsWithValues(4, std::vector<float>{3, 1, 2, 2}.data());
            auto *legend = new WJChartLegendView(QRect(200, 60, 100, 80), &pieAndLegend);
            legend->drawLabels({"Yoga", "Fitness", "Growth", "Calm"}, 1);
            place(&pieAndLegend, "chart-pie-legend");
        }
        {
            auto graph = makeGraph();
            graph->show();
            graph->drawVBarsSize(2, std::vector<QPointF>{{3, 6}, {7, 8}}.data());
            // The press is never released, so the overlay is still up when the graph is captured.
            QTest::mousePress(items(graph.get()).at(0), Qt::LeftButton, {}, QPoint(10, 20));
            place(graph.get(), "chart-overlay");
        }
        // Painting is ended before the sheet is saved, so the saved image holds every placed cell.
        painter.end();
        QVERIFY(sheet.save(screenshotPath("charts")));
    }
};

QTEST_MAIN(TstPeripheryCharts)
#include "tst_periphery_charts.moc"
