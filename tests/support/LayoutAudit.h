#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// One fault of what the viewer sees, found by LayoutAudit.
struct LayoutFinding
{
    enum class Kind {
        TextCut,       // the text runs past its widget's rectangle, or an ancestor that does not scroll cuts it
        OutsideWindow, // the widget reaches past the window's edge
        Overlap,       // two texts lie over each other
        Contrast,      // the text (or a button's icon) against what is under it: below 3:1
        PictureCut,    // a label's picture runs past its label, or an ancestor that does not scroll cuts it
        NotDimmed,     // outside an open menu, panel or popup, the screen is brighter than its veil lets through
        NotRestored,   // after an overlay has closed, the screen differs from how it was before it opened
    };
    Kind kind;
    QString widget; // class, object name and text
    QRect rect;     // the widget's rectangle, in the window's coordinates
    QString detail;
    QRect other; // the other widget's rectangle of an overlap; null otherwise
    QRect shown; // what a cropped picture of the finding shows (both widgets of an overlap)
};

// Audits every visible label, button and field of a window against the
// window's picture as the screen shows it (the X server's pixels, a GL
// picture under the widgets included; or the window's own rendering where
// the platform has no screen to read: offscreen):
// - the text a widget paints lies inside the widget's rectangle (a field's
//   text only in height: a field scrolls its text sideways), and no ancestor
//   cuts it except a scroll area's viewport (the part scrolled out of view);
//   a label's picture likewise;
// - the widget lies inside the window;
// - no two texts of widgets that are not ancestor and descendant overlap;
// - the text, and a button's icon, stand out from the pixels around it by a
//   contrast ratio of at least 3:1.
// Visible: shown, not faded out, and with a part on screen (Qt's visible
// region: inside its ancestors and the window, not under an opaque widget),
// less what widgets painted above it hide; only that part is audited.
//
// The "window" may be any widget: the area audited, in its coordinates.
class LayoutAudit
{
public:
    static constexpr double kMinimumContrast = 3.0;

    explicit LayoutAudit(QWidget *window) : m_window(window) {}

    // Only the widgets inside `root` (itself included) are audited, and the
    // overlaps that involve one of them; the others still hide what they cover.
    LayoutAudit &within(const QWidget *root)
    {
        m_root = root;
        return *this;
    }
    // The widgets inside `widget` (itself included) are not audited: someone
    // else answers for them. They still hide what they cover.
    LayoutAudit &except(const QWidget *widget)
    {
        m_except = widget;
        return *this;
    }

    // Every finding of the window against `picture`, the window's pixels
    // (one picture pixel per window point).
    QList<LayoutFinding> run(const QImage &picture) const;
    // The same, one line each (describe()).
    QStringList lines(const QImage &picture) const;
    // run() at every place of the scroll areas (inside the root) that hold
    // more than they show, as a viewer scrolls: each is scrolled from its
    // start a page at a time and put back where it was; `picture` takes the
    // window's picture anew. A finding seen at several places is listed once.
    QList<LayoutFinding> runScrolled(const std::function<QImage()> &picture) const;
    // The labels, buttons and fields with a text that the audit sees.
    QList<QWidget *> seenTexts() const;

    // The checks of one widget on its own rendering (QWidget::grab), shown
    // or not, on its own: its text fits its rectangle and is not cut by its
    // own painting; its text and icon stand out 3:1 from its background.
    static QList<LayoutFinding> auditAlone(QWidget *widget);

    // The window's pixels as the screen shows them, one pixel per window
    // point: the X server's (GL pictures included) on a display, else the
    // window's own rendering.
    static QImage picture(QWidget *window);

    // "text cut", "outside the window", "overlap", "contrast", "picture cut",
    // "not dimmed", "not restored".
    static QString kindName(LayoutFinding::Kind kind);
    // One line: kind, widget, rectangle and detail.
    static QString describe(const LayoutFinding &finding);

private:
    bool audits(const QWidget *widget) const;

    QWidget *m_window;
    const QWidget *m_root = nullptr;
    const QWidget *m_except = nullptr;
};
