#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <Qt>
#include <QString>
#include <QStringList>
#include <QStyleOptionSlider>

#include <functional>

struct LayoutFinding;
class QAbstractScrollArea;
class QAbstractSlider;
class QWidget;

// Drives the application's window as a viewer would: clicks land on the
// window at a point (Qt finds the widget under it, as for a real pointer),
// keys go to the widget that has the focus, and what counts as "seen" is a
// widget or text actually visible in the window. Screenshots are the
// screen's own pixels of the window, written in step order with an
// index.html listing them.
class JourneyDriver
{
public:
    explicit JourneyDriver(QString shotsFolder);

    QString shotsFolder() const { return m_folder; }
    void setWindow(QWidget *window) { m_window = window; }
    // Called before each input reaches the window (a click, a drag, a key, a typed text).
    void setBeforeInput(std::function<void()> beforeInput) { m_beforeInput = std::move(beforeInput); }
    QWidget *window() const { return m_window; }

    // Runs the event loop until `condition` holds or `timeoutMs` pass.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000);

    // Whether `widget` is shown and at least partly inside the window.
    bool isSeen(const QWidget *widget) const;
    // The front-most visible label or button of the window whose text is
    // `text` (case ignored, surrounding spaces trimmed); nullptr when none.
    QWidget *seenText(const QString &text) const;
    // The shown labels and buttons of the window whose text is `text` (as
    // for seenText()), on screen or not (scrolled out of view).
    QList<QWidget *> shownTexts(const QString &text) const;
    // Every text visible in the window (labels, buttons, fields), for messages.
    QStringList seenTexts() const;

    // A click at the centre of `widget`, through the window, once the
    // widget's place in the window has come to rest (waitUntilStill()), as
    // a viewer aims at a control. False (with a warning naming what is on
    // top) when another widget covers that point.
    bool click(QWidget *widget);
    // The same at `at`, a point of `widget` (a grey-out beside a menu).
    bool click(QWidget *widget, QPoint at);
    // The visible text `text` (as seenText()); where it is shown but scrolled
    // out of view, after scrolling to it as a viewer would (scrollIntoView()).
    QWidget *scrollToText(const QString &text);
    // A click on the text `text`, scrolled to first when it is out of view.
    bool clickText(const QString &text);
    // A press at `from`, a move in steps to `to` and a release there (points
    // in `widget`), through the window. False when `from` is not on screen.
    bool drag(QWidget *widget, QPoint from, QPoint to);
    // Clicks a field, then types `text` into the widget with the focus.
    bool typeInto(QWidget *field, const QString &text);
    // A key press on the widget with the focus.
    void pressKey(int key);
    // What a viewer does to bring a widget that lies off screen in scrolling
    // areas into view: scrolls the nearest scroll area that shows it only in
    // part (up and down, or sideways), a step at a time (scrollStep()), until
    // every scroll area holding it shows it whole (or as much of it as fits).
    // False when an area stops moving before.
    bool scrollIntoView(QWidget *widget);
    // Scrolls `area` (as scrollIntoView()) down, or up, until `condition`
    // holds; false when the area stops moving first.
    bool scrollUntil(QAbstractScrollArea *area, bool down, const std::function<bool()> &condition);

    // Saves the window's picture as the next step's screenshot and adds it to
    // the index, once the window's animations have ended. False when the
    // picture could not be taken or written.
    bool screenshot(const QString &step);
    // The last screenshot's picture (the X server's pixels of the window).
    const QImage &lastPicture() const { return m_lastPicture; }
    // The layout audit (LayoutAudit) of the last screenshot's picture. Each
    // finding is listed in audit-findings.txt with a cropped picture of it
    // next to the screenshot; the description of every finding is returned,
    // to fail the step. With ORVIO_AUDIT=report in the environment the
    // findings are only printed and listed, and nothing is returned.
    QString auditScreenshot();
    // The window's picture once its animations have ended, taken as a
    // screenshot is, but not kept as a step.
    QImage settledPicture();
    // While a menu, panel or popup is open: the part of its `veil` outside
    // the `overlays` in `picture` is dimmed as the veil dims it fully shown
    // (OverlayAudit::dimmed). `what` names the check in the findings' list.
    // Findings are listed and returned as auditScreenshot()'s are.
    QString auditDimmed(const QImage &picture, QWidget *veil, const QList<const QWidget *> &overlays,
                        const QString &what);
    // Once an overlay has closed: `after` shows what `before` showed (taken
    // before it opened), but for the widgets that changed on purpose
    // (OverlayAudit::restored). The cropped pictures hold both, side by side.
    QString auditRestored(const QImage &before, const QImage &after, const QList<const QWidget *> &changedOnPurpose,
                          const QString &what);
    // Writes index.html: the screenshots in step order with their names and
    // what the viewer saw.
    bool writeIndex(qint64 wallTimeMs) const;

    // The style option of a slider or scroll bar as it stands, to find its parts.
    static QStyleOptionSlider sliderOption(const QAbstractSlider *slider);

private:
    // "Class \"object name\"", for messages.
    static QString describe(const QWidget *widget);
    // A press at `start`, a move in steps to `end` and a release there, in the window.
    void pointerDrag(QPoint start, QPoint end);
    // One step of scrolling `area` forward (down, right) or back: a click on
    // the arrow of its scroll bar when the bar is on screen, else a swipe by
    // `distance` (or, where a swipe does not scroll it, a notch of the
    // wheel). False (saying so) when the area did not move.
    bool scrollStep(QAbstractScrollArea *area, Qt::Orientation orientation, bool forward, int distance);
    // A notch of the pointer's wheel at a point of the window.
    void turnWheel(QPoint point, QPoint angleDelta) const;
    // Waits (3 s at most) until no animation of a set length runs in the window.
    void waitForAnimations() const;
    // Waits (2 s at most) until `widget`'s place in the window has stayed the
    // same over two painted frames of the window (a frame: the window
    // repainted, or 50 ms without anything to repaint). False when it still
    // moves.
    bool waitUntilStill(const QWidget *widget) const;
    // Lists `findings` of `picture` in audit-findings.txt with a cropped
    // picture of each (beside `before`'s crop when given), named after
    // `base`; returns their description, or nothing with ORVIO_AUDIT=report.
    QString report(const QList<LayoutFinding> &findings, const QImage &picture, const QString &base,
                   const QImage &before = QImage());

    void beforeInput() const
    {
        if (m_beforeInput)
            m_beforeInput();
    }

    QString m_folder;
    QWidget *m_window = nullptr;
    std::function<void()> m_beforeInput;
    struct Shot
    {
        QString step;
        QString file;
        qsizetype findings = -1; // -1: not audited
    };
    QList<Shot> m_shots;
    QImage m_lastPicture;
};
