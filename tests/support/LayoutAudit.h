#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// One fault of what the viewer sees, found by LayoutAudit.
struct LayoutFinding
{
    enum class Kind {
        TextCut, // the text runs past its widget's rectangle, or an ancestor that does not scroll cuts it
        OutsideWindow, // the widget reaches past the window's edge
        Overlap,       // two texts lie over each other
        Contrast,      // the text (or an icon-only button's icon) against what is under it: below 3:1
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
// picture under the widgets included):
// - the text a widget paints lies inside the widget's rectangle (a field's
//   text only in height: a field scrolls its text sideways), and no ancestor
//   cuts it except a scroll area's viewport (the part scrolled out of view);
// - the widget lies inside the window;
// - no two texts of widgets that are not ancestor and descendant overlap;
// - the text (an icon-only button: its icon) stands out from the pixels
//   around it by a contrast ratio of at least 3:1.
// Visible: shown, not faded out, and with a part on screen (Qt's visible
// region: inside its ancestors and the window, not under an opaque widget);
// only that part is audited.
class LayoutAudit
{
public:
    static constexpr double kMinimumContrast = 3.0;

    explicit LayoutAudit(QWidget *window) : m_window(window) {}

    // Every finding of the window against `picture`, the window's pixels
    // (one picture pixel per window point).
    QList<LayoutFinding> run(const QImage &picture) const;

    // "text cut", "outside the window", "overlap", "contrast".
    static QString kindName(LayoutFinding::Kind kind);
    // One line: kind, widget, rectangle and detail.
    static QString describe(const LayoutFinding &finding);

private:
    QWidget *m_window;
};
