// The layout audit of the journey on small windows built to hold one fault
// each (or a look-alike that is no fault): the findings it gives, by kind and
// widget. The window's picture is its own rendering (QWidget::grab), which
// paints as the screen does.
#include "tests/support/InkContrast.h"
#include "tests/support/LayoutAudit.h"
#include "tests/support/OverlayAudit.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>

#include <functional>
#include <tuple>

using Build = std::function<void(QWidget *window)>;
// Registers the std::function type with Qt's meta-type system so that QTest::addColumn<Build> and
// QFETCH can carry a window-building lambda in each data row.
Q_DECLARE_METATYPE(Build)

namespace {

// Makes a label as a child of `parent`, which then owns it. The default style gives dark text on
// whatever lies behind it. The label is returned so a row can go on to set word wrap, alignment, a
// pixmap or a new text.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
              const QString &style = QStringLiteral("color: #333333;"))
{
    auto *l = new QLabel(text, parent);
    // The object name is the part of each finding that kindsAndNames keeps, so every expected
    // string in the data rows depends on it.
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setStyleSheet(style);
    return l;
}

// Makes a push button with light text on a dark fill and no border, so its text area is the whole
// rect unless a row adds padding. Rows that need other colours or padding overwrite the style
// sheet.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background-color: #3a4a5a; border: none; }"));
    return b;
}

// An icon: a disc of `disc` (none when invalid) with a triangle of `glyph` on it.
QIcon playIcon(const QColor &disc, const QColor &glyph)
{
    // The pixmap is 32 x 32 to match the icon size that iconButton sets, so the icon is drawn
    // without scaling.
    QPixmap pixmap(32, 32);
    // A new QPixmap's contents are undefined, so it is cleared first. Outside the disc and the
    // triangle, the window behind the button then shows through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Passing QColor() (invalid) skips the disc, so the glyph is judged only against what lies
    // under the button.
    if (disc.isValid()) {
        painter.setBrush(disc);
        painter.drawEllipse(0, 0, 32, 32);
    }
    painter.setBrush(glyph);
    // The triangle spans x 11 to 26 and y 7 to 25, so it sits inside the 32 px disc.
    painter.drawPolygon(QPolygon({QPoint(11, 7), QPoint(26, 16), QPoint(11, 25)}));
    return QIcon(pixmap);
}

// Makes a bare icon button with no text, a transparent background and no border. The only ink it
// paints is the icon, over the window's own background.
QPushButton *iconButton(QWidget *parent, const QString &name, const QIcon &icon, const QRect &geometry)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    return b;
}

// A picture: a vertical gradient from `top` to `bottom`.
QLabel *picture(QWidget *parent, const QRect &geometry, const QColor &top, const QColor &bottom)
{
    // The pixmap takes the label's size, so the picture fits its label exactly until a row resizes
    // the label or moves it inside a smaller parent.
    QPixmap pixmap(geometry.size());
    QPainter painter(&pixmap);
    // The gradient runs from y 0 to the full height with x fixed, so it changes colour top to
    // bottom and is uniform across each row.
    QLinearGradient gradient(0, 0, 0, geometry.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(pixmap.rect(), gradient);
    // Painting on the pixmap is ended before the pixmap is handed to the label.
    painter.end();
    // The label gets no object name. Rows that expect a finding on it name it afterwards, and
    // unnamed pictures (as in the strip row) appear in no expected string.
    auto *l = new QLabel(parent);
    l->setGeometry(geometry);
    l->setPixmap(pixmap);
    return l;
}

// A plain white window of 400 x 300.
void makeWhite(QWidget &window)
{
    // Fixes the window at 400 x 300 and fills it with a white palette. The audits' "outside the
    // window" and edge cases in the other slots are measured against this size.
    window.setFixedSize(400, 300);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
}

// "kind: object name" of each finding, sorted.
QStringList kindsAndNames(const QList<LayoutFinding> &findings)
{
    // Turns each finding into "kind: name" to match the data rows. The name is the text between
    // the first and second double quote of finding.widget; scrolledThrough also relies on the name
    // appearing quoted there.
    QStringList found;
    for (const LayoutFinding &finding : findings)
        found.append(LayoutAudit::kindName(finding.kind) + QStringLiteral(": ") +
                     finding.widget.section(QLatin1Char('"'), 1, 1));
    // Sorting makes the comparison independent of the order in which the audit reports findings,
    // which is why each expected list is written sorted.
    found.sort();
    return found;
}

} // namespace

// Each slot builds a small window (or a lone widget), renders it, and checks what LayoutAudit,
// OverlayAudit or InkContrast report against a fixed expectation.
class TestLayoutAudit : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a lambda that fills the window with the sorted "kind: name" strings the audit
    // is expected to return. An empty list means the row is a look-alike that must not be
    // reported.
    void findings_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QStringList>("expected"); // "kind: object name", sorted

        QTest::newRow("readable texts that fit") << Build([](QWidget *w) {
            label(w, QStringLiteral("title"), QStringLiteral("A title"), QRect(10, 10, 200, 30));
            button(w, QStringLiteral("action"), QStringLiteral("WATCH"), QRect(10, 50, 120, 36));
        }) << QStringList();
        // The label is 60 px wide, far narrower than its one-line text, so the text is expected to
        // be cut.
        QTest::newRow("text wider than its label") << Build([](QWidget *w) {
            label(w, QStringLiteral("title"), QStringLiteral("A title much wider than its label"),
                  QRect(10, 10, 60, 30));
        }) << QStringList{QStringLiteral("text cut: title")};
        // With word wrap the text breaks onto several lines, but a 20 px height holds about one,
        // so the overflow is downwards. The next row gives the same text 100 px and expects
        // nothing.
        QTest::newRow("wrapped text taller than its label") << Build([](QWidget *w) {
            label(w, QStringLiteral("info"), QStringLiteral("Several words that wrap onto a few lines here"),
                  QRect(10, 10, 120, 20))
                ->setWordWrap(true);
        }) << QStringList{QStringLiteral("text cut: info")};
        QTest::newRow("wrapped text in a label tall enough") << Build([](QWidget *w) {
            label(w, QStringLiteral("info"), QStringLiteral("Several words that wrap onto a few lines here"),
                  QRect(10, 10, 120, 100))
                ->setWordWrap(true);
        }) << QStringList();
        QTest::newRow("button text wider than its button") << Build([](QWidget *w) {
            button(w, QStringLiteral("action"), QStringLiteral("ADD TO PLAYLIST"), QRect(10, 10, 50, 36));
        }) << QStringList{QStringLiteral("text cut: action")};
        // Padding of 22 px on each side leaves 100 - 44 = 56 px for contents. The first check
        // needs the text wider than 62 px, at least 3 px past the padding on each side. The second
        // keeps it under 100 px, so only the padding, not the button's rect, cuts it.
        QTest::newRow("button text cut by the style at its padding") << Build([](QWidget *w) {
            QPushButton *b =
                button(w, QStringLiteral("action"), QStringLiteral("REMOVE (1)"), QRect(10, 10, 100, 36));
            b->setStyleSheet(
                QStringLiteral("QPushButton { color: white; background-color: #3a4a5a; border: none; "
                               "padding: 0 22px; }"));
            // Wider than the padded contents by a few pixels each side, narrower than the button.
            QVERIFY(b->fontMetrics().horizontalAdvance(b->text()) > 100 - 44 + 6);
            QVERIFY(b->fontMetrics().horizontalAdvance(b->text()) < 100);
        }) << QStringList{QStringLiteral("text cut: action")};
        // The text is elided to exactly the label's width, so it fits by construction. A shortened
        // text ending in an ellipsis must not count as cut.
        QTest::newRow("text elided to its label") << Build([](QWidget *w) {
            QLabel *l = label(w, QStringLiteral("title"), QString(), QRect(10, 10, 90, 30));
            l->setText(l->fontMetrics().elidedText(QStringLiteral("A title much wider than its label"),
                                                   Qt::ElideRight, l->width()));
        }) << QStringList();
        // The label spans x 360 to 460 in a 400 px window, so 60 px of it lies past the right
        // edge.
        QTest::newRow("label past the window's edge") << Build([](QWidget *w) {
            label(w, QStringLiteral("title"), QStringLiteral("Edge"), QRect(360, 10, 100, 30));
        }) << QStringList{QStringLiteral("outside the window: title")};
        // The bar spans x 320 to 400, inside the window, but its 100 px button reaches x 420. The
        // finding is expected on the button as "outside the window" even though its parent clips
        // it at the edge.
        QTest::newRow("button cut by its parent at the window's edge") << Build([](QWidget *w) {
            auto *bar = new QWidget(w);
            bar->setGeometry(320, 10, 80, 40);
            button(bar, QStringLiteral("level"), QStringLiteral("Go"), QRect(0, 0, 100, 40));
        }) << QStringList{QStringLiteral("outside the window: level")};
        // The box is 80 px wide and clips a 300 px label. Since the cut is inside the window, the
        // expected kind is "text cut", not "outside the window".
        QTest::newRow("text cut by a parent that does not scroll") << Build([](QWidget *w) {
            auto *box = new QWidget(w);
            box->setGeometry(10, 10, 80, 30);
            label(box, QStringLiteral("title"), QStringLiteral("A title wider than its box"),
                  QRect(0, 0, 300, 30));
        }) << QStringList{QStringLiteral("text cut: title")};
        // The area shows content rows 25 to 85. "first" is partly scrolled off the top, "second"
        // is fully shown, and "far" at y 200 is out of view. None of these counts as a finding,
        // because the area scrolls.
        QTest::newRow("labels scrolled partly and wholly out of view") << Build([](QWidget *w) {
            auto *area = new QScrollArea(w);
            area->setGeometry(10, 10, 200, 60);
            area->setFrameShape(QFrame::NoFrame);
            auto *content = new QWidget;
            content->resize(180, 300);
            label(content, QStringLiteral("first"), QStringLiteral("First line"), QRect(0, 0, 180, 30));
            label(content, QStringLiteral("second"), QStringLiteral("Second line"), QRect(0, 40, 180, 30));
            label(content, QStringLiteral("far"), QStringLiteral("Far line"), QRect(0, 200, 180, 30));
            area->setWidget(content);
            // The content is set before the scroll bar is moved, so the area already knows the
            // content's height and 25 is within the bar's range.
            area->verticalScrollBar()->setValue(25);
        }) << QStringList();
        // The labels share x 30 to 160 and y 14 to 40, so the two left-aligned texts are drawn
        // over each other. Only "first" is expected, so the overlap is reported once, not once per
        // label.
        QTest::newRow("two texts over each other") << Build([](QWidget *w) {
            label(w, QStringLiteral("first"), QStringLiteral("First text"), QRect(10, 10, 150, 30));
            label(w, QStringLiteral("second"), QStringLiteral("Second text"), QRect(30, 14, 150, 30));
        }) << QStringList{QStringLiteral("overlap: first")};
        // The labels' rects share x 200 to 310, but "Left" is drawn at the left of the first and
        // "Right" at the right end of the second. The inks never meet, so no overlap is expected.
        QTest::newRow("wide labels side by side, texts apart") << Build([](QWidget *w) {
            label(w, QStringLiteral("first"), QStringLiteral("Left"), QRect(10, 10, 300, 30));
            auto *right =
                label(w, QStringLiteral("second"), QStringLiteral("Right"), QRect(200, 10, 190, 30));
            right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }) << QStringList();
        QTest::newRow("pale text") << Build([](QWidget *w) {
            label(w, QStringLiteral("count"), QStringLiteral("56 TITLES"), QRect(10, 10, 200, 30),
                  QStringLiteral("color: #bfbdbd;"));
        }) << QStringList{QStringLiteral("contrast: count")};
        // Text and fill are the same colour, so the text cannot be seen against its own
        // background.
        QTest::newRow("text of the background's colour") << Build([](QWidget *w) {
            label(w, QStringLiteral("title"), QStringLiteral("Hidden title"), QRect(10, 10, 200, 30),
                  QStringLiteral("color: #00c9c9; background-color: #00c9c9;"));
        }) << QStringList{QStringLiteral("contrast: title")};
        // White on a mid slate at 9 px is expected to pass. This checks that thin, small glyphs do
        // not make readable text look pale.
        QTest::newRow("thin white text on slate") << Build([](QWidget *w) {
            QLabel *l = label(w, QStringLiteral("small"), QStringLiteral("SIGN UP"), QRect(10, 10, 100, 30),
                              QStringLiteral("color: white; background-color: #5c738a; font-size: 9px;"));
            l->setAlignment(Qt::AlignCenter);
        }) << QStringList();
        // The same white text is placed once over a dark gradient and once over a near-white one.
        // Only the label over the light picture is expected to fail, so contrast is judged on the
        // pixels actually under the text.
        QTest::newRow("white text on a picture, dark and light") << Build([](QWidget *w) {
            picture(w, QRect(10, 10, 200, 100), QColor(20, 30, 40), QColor(40, 50, 60));
            label(w, QStringLiteral("onDark"), QStringLiteral("Readable"), QRect(20, 20, 150, 30),
                  QStringLiteral("color: white;"));
            picture(w, QRect(10, 150, 200, 100), QColor(230, 240, 250), QColor(250, 250, 250));
            label(w, QStringLiteral("onLight"), QStringLiteral("Unreadable"), QRect(20, 160, 150, 30),
                  QStringLiteral("color: white;"));
        }) << QStringList{QStringLiteral("contrast: onLight")};
        // The pale glyph has no disc and sits on white. The white glyph sits on its own dark,
        // mostly opaque disc, which gives it contrast, so only "pale" is expected.
        QTest::newRow("pale icon, and an icon on its own dark disc") << Build([](QWidget *w) {
            iconButton(w, QStringLiteral("pale"), playIcon(QColor(), QColor(0xdd, 0xdd, 0xdd)),
                       QRect(10, 10, 40, 40));
            iconButton(w, QStringLiteral("disc"), playIcon(QColor(40, 40, 40, 200), Qt::white),
                       QRect(60, 10, 40, 40));
        }) << QStringList{QStringLiteral("contrast: pale")};
        // The panel is created last, so it is stacked above both labels. WA_StyledBackground makes
        // a plain QWidget paint its style sheet background. With the pale and overlapping texts
        // hidden, no findings are expected.
        QTest::newRow("pale and overlapping texts under an opaque panel") << Build([](QWidget *w) {
            label(w, QStringLiteral("first"), QStringLiteral("First text"), QRect(10, 10, 150, 30),
                  QStringLiteral("color: #eeeeee;"));
            label(w, QStringLiteral("second"), QStringLiteral("Second text"), QRect(30, 14, 150, 30));
            auto *panel = new QWidget(w);
            panel->setGeometry(0, 0, 400, 100);
            panel->setStyleSheet(QStringLiteral("background-color: #f0f0f0;"));
            panel->setAttribute(Qt::WA_StyledBackground);
        }) << QStringList();
        // A button created last covers the whole window with translucent black. Text under such a
        // grey-out is expected to give no finding.
        QTest::newRow("text under a grey-out") << Build([](QWidget *w) {
            label(w, QStringLiteral("title"), QStringLiteral("Behind the veil"), QRect(10, 10, 150, 30));
            auto *veil = new QPushButton(w);
            veil->setGeometry(w->rect());
            veil->setStyleSheet(
                QStringLiteral("QPushButton { background-color: rgba(0, 0, 0, 160); border: none; }"));
        }) << QStringList();
        // The button is pale on pale but disabled. No contrast finding is expected.
        QTest::newRow("disabled button") << Build([](QWidget *w) {
            QPushButton *next =
                button(w, QStringLiteral("next"), QStringLiteral("Next"), QRect(10, 10, 80, 30));
            next->setStyleSheet(
                QStringLiteral("QPushButton { color: #c0c0c0; background: #eeeeee; border: none; }"));
            next->setEnabled(false);
        }) << QStringList();
        // The pixmap is 120 px wide, and the label is then narrowed to 80 px, so 40 px of the
        // picture is cut.
        QTest::newRow("picture larger than its label") << Build([](QWidget *w) {
            QLabel *logo = picture(w, QRect(10, 10, 120, 60), QColor(20, 30, 40), QColor(40, 50, 60));
            logo->setObjectName(QStringLiteral("logo"));
            logo->resize(80, 60);
        }) << QStringList{QStringLiteral("picture cut: logo")};
        // The box is 40 px tall and its picture 80 px, so the lower half is clipped by a parent
        // that does not scroll.
        QTest::newRow("picture cut by a parent that does not scroll") << Build([](QWidget *w) {
            auto *box = new QWidget(w);
            box->setGeometry(10, 10, 100, 40);
            picture(box, QRect(0, 0, 100, 80), QColor(20, 30, 40), QColor(40, 50, 60))
                ->setObjectName(QStringLiteral("logo"));
        }) << QStringList{QStringLiteral("picture cut: logo")};
        // The cover spans y -36 to 186 in a 150 px frame, so 36 px are cut at the top and 222 - 36
        // - 150 = 36 at the bottom: an even crop, which is not expected. The logo starts at 0 and
        // loses 72 px at the bottom only, which is expected.
        QTest::newRow("picture filling its frame, cut evenly at both ends") << Build([](QWidget *w) {
            // A cover scaled to the frame's width, its top and bottom cut; and
            // one that runs past the frame's bottom only.
            auto *frame = new QWidget(w);
            frame->setGeometry(10, 50, 160, 150);
            picture(frame, QRect(0, -36, 160, 222), QColor(20, 30, 40), QColor(40, 50, 60))
                ->setObjectName(QStringLiteral("cover"));
            auto *other = new QWidget(w);
            other->setGeometry(200, 50, 160, 150);
            picture(other, QRect(0, 0, 160, 222), QColor(20, 30, 40), QColor(40, 50, 60))
                ->setObjectName(QStringLiteral("logo"));
        }) << QStringList{QStringLiteral("picture cut: logo")};
        // The ink fills rows 6 to 53 of a 60 px pixmap. A 56 px label drops only rows 56 to 59,
        // which are transparent, so no "picture cut" is expected.
        QTest::newRow("picture whose clear margin its label cuts") << Build([](QWidget *w) {
            // A logo with 6 clear pixels above and below its ink, in a label 4 px lower than it.
            QPixmap logo(120, 60);
            logo.fill(Qt::transparent);
            // A temporary QPainter finishes at the end of this statement, before the pixmap is
            // given to the label.
            QPainter(&logo).fillRect(QRect(0, 6, 120, 48), QColor(0, 120, 120));
            auto *l = new QLabel(w);
            l->setObjectName(QStringLiteral("logo"));
            l->setGeometry(10, 10, 120, 56);
            l->setPixmap(logo);
        }) << QStringList();
        // In a 280 px strip, the pictures span x -50 to 70 (cut on the left), 80 to 200 (whole)
        // and 210 to 330 (cut on the right). Partly shown carousel items are not expected as
        // findings.
        QTest::newRow("pictures of a strip, partly shown at its edges") << Build([](QWidget *w) {
            // A carousel: a plain strip moving its pictures itself.
            auto *strip = new QWidget(w);
            strip->setGeometry(60, 10, 280, 100);
            for (int x : {-50, 80, 210})
                picture(strip, QRect(x, 0, 120, 100), QColor(20, 30, 40), QColor(40, 50, 60));
        }) << QStringList();
        // The picture spans x 340 to 440, past the 400 px window, so it is reported as outside the
        // window rather than cut.
        QTest::newRow("picture past the window's edge") << Build([](QWidget *w) {
            picture(w, QRect(340, 10, 100, 40), QColor(20, 30, 40), QColor(40, 50, 60))
                ->setObjectName(QStringLiteral("logo"));
        }) << QStringList{QStringLiteral("outside the window: logo")};
        // Both buttons have the same readable white text. One has a dark slate glyph on the dark
        // fill and the other a white glyph, so only the icon of "done" is expected to fail
        // contrast.
        QTest::newRow("pale icon beside a readable text") << Build([](QWidget *w) {
            QPushButton *b = button(w, QStringLiteral("done"), QStringLiteral("MARK AS DONE"), QRect(10, 10, 200, 40));
            b->setIcon(playIcon(QColor(), QColor(0x4a, 0x5a, 0x6a)));
            b->setIconSize(QSize(24, 24));
            QPushButton *shows =
                button(w, QStringLiteral("shows"), QStringLiteral("MARK AS DONE"), QRect(10, 60, 200, 40));
            shows->setIcon(playIcon(QColor(), Qt::white));
            shows->setIconSize(QSize(24, 24));
        }) << QStringList{QStringLiteral("contrast: done")};
        // Text in a transparent colour paints no ink. The expected kind for it is "text cut".
        QTest::newRow("text drawn in no colour") << Build([](QWidget *w) {
            label(w, QStringLiteral("title"), QStringLiteral("Invisible"), QRect(10, 10, 150, 30),
                  QStringLiteral("color: transparent;"));
        }) << QStringList{QStringLiteral("text cut: title")};
        // The buttons share x 100 to 110 and y 20 to 50, so they overlap by a 10 x 30 px area.
        // Only "play" is expected.
        QTest::newRow("two buttons over each other") << Build([](QWidget *w) {
            button(w, QStringLiteral("play"), QStringLiteral("PLAY"), QRect(10, 10, 100, 40));
            button(w, QStringLiteral("close"), QStringLiteral("X"), QRect(100, 20, 60, 40));
        }) << QStringList{QStringLiteral("overlap: play")};
        QTest::newRow("slider, readable and pale") << Build([](QWidget *w) {
            // Each tuple gives a name, a colour and a y position, unpacked by a structured
            // binding. Both sliders sit on the same dark background; one has white groove and
            // handle, the other a slate close to the background.
            for (const auto &[name, colour, y] : {std::tuple{"shows", "#ffffff", 10}, std::tuple{"pale", "#5a6a7a", 60}}) {
                auto *slider = new QSlider(Qt::Horizontal, w);
                slider->setObjectName(QString::fromLatin1(name));
                slider->setGeometry(10, y, 300, 40);
                // %1 appears twice in the sheet, and arg() fills both places, so the groove and
                // the handle share the row's colour.
                slider->setStyleSheet(
                    QStringLiteral("QSlider { background: #3a4a5a; } QSlider::groove:horizontal { height: 4px; "
                                   "background: %1; } QSlider::handle:horizontal { width: 16px; margin: -6px 0; "
                                   "border-radius: 8px; background: %1; }")
                        .arg(QLatin1String(colour)));
                slider->setValue(40);
            }
        }) << QStringList{QStringLiteral("contrast: pale")};
        // Both buttons have a child label drawing a 3 px ring over their whole rect. With no
        // padding, the left-aligned "< BACK" starts under the ring and is expected as cut. The 12
        // px padding keeps the "padded" button's text clear of it.
        QTest::newRow("a mark over its button crossing the text, and one clear of it") << Build([](QWidget *w) {
            // A ring drawn by a child over the button, as a focus mark is; the
            // first button's text starts at its left edge ("< BACK").
            for (const auto &[name, padding, y] : {std::tuple{"back", 0, 10}, std::tuple{"padded", 12, 60}}) {
                QPushButton *b = button(w, QString::fromLatin1(name), QStringLiteral("< BACK"), QRect(10, y, 120, 36));
                b->setStyleSheet(QStringLiteral("QPushButton { color: #3a4a5a; background: white; border: none; "
                                                "text-align: left; padding: 0 %1px; }")
                                     .arg(padding));
                auto *ring = new QLabel(b);
                ring->setGeometry(b->rect());
                ring->setStyleSheet(QStringLiteral("border: 3px solid rgb(115, 66, 133);"));
            }
        }) << QStringList{QStringLiteral("text cut: back")};
        // The label lies past the window's edge, but an opacity effect of 0 makes it paint
        // nothing. No finding, not even "outside the window", is expected.
        QTest::newRow("faded-out label") << Build([](QWidget *w) {
            QLabel *l = label(w, QStringLiteral("title"), QStringLiteral("Gone"), QRect(360, 10, 100, 30));
            auto *effect = new QGraphicsOpacityEffect(l);
            effect->setOpacity(0.0);
            l->setGraphicsEffect(effect);
        }) << QStringList();
    }

    // Builds the row's window, shows it, audits its rendering, and compares the sorted "kind:
    // name" list with the row's expectation.
    void findings()
    {
        QFETCH(Build, build);
        QFETCH(QStringList, expected);
        QWidget window;
        window.setFixedSize(400, 300);
        // The id selector limits the white background to the window itself, so the children keep
        // their own style sheets. WA_StyledBackground is needed for a plain QWidget to paint that
        // background.
        window.setStyleSheet(QStringLiteral("QWidget#window { background: white; }"));
        window.setObjectName(QStringLiteral("window"));
        window.setAttribute(Qt::WA_StyledBackground);
        // Children are added before show(), so they are shown along with the window without
        // showing each one.
        build(&window);
        window.show();
        // Waiting for the window to be exposed ensures it is really shown before it is rendered.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const LayoutAudit audit(&window);
        const QImage picture = window.grab().toImage();
        // On a mismatch, the message lists the audit's own lines for the same picture, so the
        // failure shows what was found.
        QVERIFY2(kindsAndNames(audit.run(picture)) == expected, qPrintable(audit.lines(picture).join(QLatin1Char('\n'))));
    }

    // Only the widgets inside the root are audited, or all but those inside
    // the widget excepted; an overlap counts when one of its texts is audited.
    void scope()
    {
        // The panel holds "inside" (cut) and "under". "outside" is cut below the panel, and
        // "over", a child of the window, overlaps "under" inside the panel.
        QWidget window;
        makeWhite(window);
        auto *panel = new QWidget(&window);
        panel->setGeometry(0, 0, 400, 100);
        label(panel, QStringLiteral("inside"), QStringLiteral("A title much wider than its label"),
              QRect(10, 10, 60, 30));
        label(&window, QStringLiteral("outside"), QStringLiteral("Another wide title"), QRect(10, 150, 40, 30));
        label(&window, QStringLiteral("over"), QStringLiteral("Over the panel"), QRect(20, 60, 150, 30));
        label(panel, QStringLiteral("under"), QStringLiteral("Under the text"), QRect(30, 64, 150, 30));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = LayoutAudit::picture(&window);
        // Within the panel, "inside" is cut and the overlap is reported on "under". The cut
        // "outside" label is left out.
        QCOMPARE(kindsAndNames(LayoutAudit(&window).within(panel).run(picture)),
                 (QStringList{QStringLiteral("overlap: under"), QStringLiteral("text cut: inside")}));
        // Excepting the panel swaps the cut label for "outside", yet the overlap on "under" is
        // still expected, because "over" is outside the panel and is audited.
        QCOMPARE(kindsAndNames(LayoutAudit(&window).except(panel).run(picture)),
                 (QStringList{QStringLiteral("overlap: under"), QStringLiteral("text cut: outside")}));
        const QList<QWidget *> seen = LayoutAudit(&window).within(panel).seenTexts();
        // Within the panel, the two labels of the panel are the texts seen.
        QCOMPARE(seen.size(), 2);
    }

    // What a scroll area holds out of view is audited at each of its pages,
    // and the area is put back where it was.
    void scrolledThrough()
    {
        QWidget window;
        makeWhite(window);
        auto *area = new QScrollArea(&window);
        area->setGeometry(10, 10, 200, 100);
        area->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget;
        // The content is 600 px tall in a 100 px area, so the badly cut label at y 450 starts out
        // of view.
        content->resize(180, 600);
        label(content, QStringLiteral("first"), QStringLiteral("First line"), QRect(0, 0, 180, 30));
        label(content, QStringLiteral("far"), QStringLiteral("A far line much wider than its label"),
              QRect(0, 450, 60, 30));
        area->setWidget(content);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The picture is taken as a callable, so runScrolled can grab a fresh rendering after each
        // scroll.
        const auto picture = [&] { return LayoutAudit::picture(&window); };
        // On the first page only "first" is in view, so a single-picture audit finds nothing.
        QCOMPARE(LayoutAudit(&window).lines(picture()), QStringList());
        const QList<LayoutFinding> findings = LayoutAudit(&window).runScrolled(picture);
        QCOMPARE(findings.size(), 1);
        QVERIFY2(findings.first().widget.contains(QStringLiteral("\"far\"")), qPrintable(findings.first().widget));
        // After scrolling through the pages, the area must be back at the top where it started.
        QCOMPARE(area->verticalScrollBar()->value(), 0);
    }

    // One widget on its own rendering, shown or not: its text fits its own
    // painting, its text and icon stand out.
    void alone_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fits") << Build([](QWidget *w) {
            button(w, QStringLiteral("action"), QStringLiteral("WATCH"), QRect(0, 0, 120, 36));
        }) << QStringList();
        QTest::newRow("cut at its padding") << Build([](QWidget *w) {
            button(w, QStringLiteral("action"), QStringLiteral("MARK AS UNCOMPLETED"), QRect(0, 0, 150, 36))
                ->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: #3a4a5a; "
                                               "border: none; padding: 0 20px; }"));
        }) << QStringList{QStringLiteral("text cut")};
        QTest::newRow("pale icon") << Build([](QWidget *w) {
            QPushButton *b = button(w, QStringLiteral("action"), QStringLiteral("DONE"), QRect(0, 0, 150, 36));
            b->setIcon(playIcon(QColor(), QColor(0x4a, 0x5a, 0x6a)));
            b->setIconSize(QSize(24, 24));
        }) << QStringList{QStringLiteral("contrast")};
    }
    void alone()
    {
        QFETCH(Build, build);
        QFETCH(QStringList, expected);
        // The parent is never shown, so the button is audited without any on-screen rendering.
        QWidget parent; // never shown
        build(&parent);
        // Each alone row builds exactly one push button, which findChild returns.
        auto *widget = parent.findChild<QPushButton *>();
        QVERIFY(widget && !widget->isVisible());
        QStringList found;
        QStringList described;
        // Only the kind names are compared here; the described lines serve as the failure message.
        for (const LayoutFinding &finding : LayoutAudit::auditAlone(widget)) {
            found.append(LayoutAudit::kindName(finding.kind));
            described.append(LayoutAudit::describe(finding));
        }
        QVERIFY2(found == expected, qPrintable(described.join(QLatin1Char('\n'))));
    }

    // While a menu, panel or popup is open, the screen outside it lies under
    // its veil as the veil dims it fully shown; a veil missing, half faded
    // in, or something bright painted over it leaves a place undimmed.
    void dimmed_data()
    {
        // The change runs on the built window before it is shown.
        QTest::addColumn<Build>("change");   // applied to the open window
        QTest::addColumn<int>("places");     // "not dimmed" findings
        QTest::newRow("veil fully shown") << Build([](QWidget *) {}) << 0;
        QTest::newRow("veil hidden (a tap-catcher only)") << Build([](QWidget *w) {
            // Hiding the veil leaves the button's tap area with nothing painted, so the screen
            // outside the panel stays undimmed.
            w->findChild<QWidget *>(QStringLiteral("veil"))->hide();
        }) << 1;
        QTest::newRow("veil half faded in") << Build([](QWidget *w) {
            auto *effect = new QGraphicsOpacityEffect;
            effect->setOpacity(0.4);
            w->findChild<QWidget *>(QStringLiteral("veil"))->setGraphicsEffect(effect);
        }) << 1;
        QTest::newRow("a pale band painted over the veil") << Build([](QWidget *w) {
            // A light band painted over the veil at the window's bottom leaves one place undimmed.
            label(w, QStringLiteral("band"), QString(), QRect(0, 280, 400, 20), QStringLiteral("background: #eeeeee;"))
                ->show();
        }) << 1;
        QTest::newRow("a dark shadow over the veil, around the panel") << Build([](QWidget *w) {
            label(w, QStringLiteral("shadow"), QString(), QRect(90, 40, 220, 220),
                  QStringLiteral("background: rgba(0, 0, 0, 40);"))
                ->show();
            // The shadow is created after the panel and would cover it, so the panel is raised
            // back on top. A dark translucent shadow only darkens further, so no finding is
            // expected.
            w->findChild<QWidget *>(QStringLiteral("panel"))->raise();
        }) << 0;
    }
    void dimmed()
    {
        QFETCH(Build, change);
        QFETCH(int, places);
        QWidget window;
        makeWhite(window);
        label(&window, QStringLiteral("screen"), QStringLiteral("A screen's text"), QRect(10, 10, 200, 30));
        // A full-window button with black at alpha 140 acts as the veil. The panel label is
        // created after it, so it is stacked in front.
        auto *veil = new QPushButton(&window);
        veil->setObjectName(QStringLiteral("veil"));
        veil->setGeometry(window.rect());
        veil->setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(0, 0, 0, 140); border: none; }"));
        QLabel *panel = label(&window, QStringLiteral("panel"), QStringLiteral("Settings"), QRect(100, 50, 200, 200),
                              QStringLiteral("color: #333333; background: white;"));
        change(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The veil's colour is read back from the veil, and its alpha must be the 140 set in its
        // style sheet.
        QCOMPARE(qAlpha(OverlayAudit::veilColour(veil)), 140);
        const QList<LayoutFinding> findings =
            OverlayAudit::dimmed(&window, LayoutAudit::picture(&window), veil, {panel});
        QStringList described;
        for (const LayoutFinding &finding : findings) {
            // Every finding of this check must be of the NotDimmed kind. The row's count is then
            // compared with their number.
            QCOMPARE(finding.kind, LayoutFinding::Kind::NotDimmed);
            described.append(LayoutAudit::describe(finding));
        }
        QVERIFY2(findings.size() == places, qPrintable(described.join(QLatin1Char('\n'))));
    }

    // Once an overlay has closed, the screen looks as before it opened but
    // for what changed on purpose; each place left different is a finding.
    void restored_data()
    {
        // The change runs after the "before" picture is taken, standing in for what an overlay
        // leaves behind.
        QTest::addColumn<Build>("change"); // applied after the first picture
        QTest::addColumn<QStringList>("places"); // the places found, "x,y" of their top left corners
        QTest::newRow("as it was") << Build([](QWidget *) {}) << QStringList();
        // The band is added to a window already shown, so it needs its own show() call to appear.
        QTest::newRow("a shadow band left at the bottom edge") << Build([](QWidget *w) {
            label(w, QStringLiteral("band"), QString(), QRect(40, 290, 300, 10),
                  QStringLiteral("background: rgba(0, 0, 0, 120);"))
                ->show();
        }) << QStringList{QStringLiteral("40,290")};
        QTest::newRow("a mark left on a button, and the band") << Build([](QWidget *w) {
            // The mark is placed at 0,0 inside the menu button, which sits at 10,10. The place is
            // expected at 10,10 in window coordinates.
            auto *mark = new QLabel(w->findChild<QWidget *>(QStringLiteral("menu")));
            mark->setGeometry(0, 0, 40, 40);
            mark->setStyleSheet(QStringLiteral("border: 2px solid rgb(115, 66, 133);"));
            mark->show();
            label(w, QStringLiteral("band"), QString(), QRect(40, 290, 300, 10),
                  QStringLiteral("background: rgba(0, 0, 0, 120);"))
                ->show();
        }) << QStringList{QStringLiteral("10,10"), QStringLiteral("40,290")};
        QTest::newRow("a text changed on purpose") << Build([](QWidget *w) {
            w->findChild<QLabel *>(QStringLiteral("count"))->setText(QStringLiteral("RESUME FULL VIDEO"));
        }) << QStringList();
    }
    void restored()
    {
        QFETCH(Build, change);
        QFETCH(QStringList, places);
        QWidget window;
        makeWhite(window);
        button(&window, QStringLiteral("menu"), QStringLiteral("="), QRect(10, 10, 40, 40));
        QLabel *count = label(&window, QStringLiteral("count"), QStringLiteral("WATCH FULL VIDEO"),
                              QRect(10, 100, 200, 30));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage before = LayoutAudit::picture(&window);
        change(&window);
        // Lets the changes made after the first picture be processed before the second one is
        // taken.
        QCoreApplication::processEvents();
        const QList<LayoutFinding> findings =
            OverlayAudit::restored(&window, before, LayoutAudit::picture(&window), {count});
        QStringList found;
        QStringList described;
        for (const LayoutFinding &finding : findings) {
            QCOMPARE(finding.kind, LayoutFinding::Kind::NotRestored);
            // Each place is keyed by its rect's top-left corner. For example, the band's rect at
            // 40,290 becomes "40,290".
            found.append(QStringLiteral("%1,%2").arg(finding.rect.x()).arg(finding.rect.y()));
            described.append(LayoutAudit::describe(finding));
        }
        found.sort();
        QVERIFY2(found == places, qPrintable(described.join(QLatin1Char('\n'))));
    }

    // The contrast ratio as the accessibility guidelines define it.
    void contrastRatio()
    {
        // Converts each colour to its relative luminance, then takes the ratio of the two.
        const auto ratio = [](QRgb a, QRgb b) {
            return InkContrast::ratio(InkContrast::luminance(a), InkContrast::luminance(b));
        };
        // Each ratio is compared at two decimals through qRound(ratio * 100). Black on white gives
        // 21.00, the largest ratio possible.
        QCOMPARE(qRound(ratio(qRgb(0, 0, 0), qRgb(255, 255, 255)) * 100), 2100);
        // White against #767676 gives 4.54.
        QCOMPARE(qRound(ratio(qRgb(255, 255, 255), qRgb(0x76, 0x76, 0x76)) * 100), 454);
        // The cyan used in the findings row "text of the background's colour" gives only 2.06
        // against white.
        QCOMPARE(qRound(ratio(qRgb(0x00, 0xc9, 0xc9), qRgb(255, 255, 255)) * 100), 206);
    }
};

// Creates the application the widget tests need and runs every private slot of TestLayoutAudit.
QTEST_MAIN(TestLayoutAudit)
#include "tst_e2e_layout_audit.moc"
