#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QWidget>

class QLabel;

// An empty spacer of a stack: a clear widget of a given size.
class WJStackViewSpace : public QWidget
{
    Q_OBJECT

public:
    explicit WJStackViewSpace(const QRect &frame = QRect(), QWidget *parent = nullptr);
};

// Places views one after another, downwards (type 0) or rightwards (any other
// type), `padding` apart, each new view's origin set from the last view of the
// list. Nothing is laid out again when views change size or are removed.
//
// The controller owns its view, made at construction with the frame given;
// the view goes with the controller unless it has been deleted before.
class WJStackViewController : public QObject
{
    Q_OBJECT

public:
    WJStackViewController(int type, const QRect &frame, QObject *parent = nullptr);
    ~WJStackViewController() override;

    QWidget *view() const { return m_view; }

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    float padding() const { return m_padding; }
    void setPadding(float padding) { m_padding = padding; }

    // The stacked views, in order (a copy).
    QList<QWidget *> views() const;

    // Moves `view` (size kept) to follow the last listed view; with none, to
    // (0, padding) downwards or (padding, 0) rightwards.
    void setViewPosition(QWidget *view);
    // Positions `view`, appends it and makes it a child of the stack's view.
    void addView(QWidget *view);
    // Fits the label's height to its text, then addView().
    void addLabel(QLabel *label);
    // Positions `view` after the last listed view, inserts it into the list at
    // `index` (clamped to the list) and adds it; the views after it do not move.
    void insertView(QWidget *view, int index);
    // A spacer of `size`, positioned, appended and added.
    void insertSpaceOfSize(const QSizeF &size);
    // A square spacer of side `size`.
    void insertSpaceOfHeight(float size);
    void insertSpaceOfWidth(float size);
    // Removes (and deletes) the last listed view; nothing with an empty list.
    void removeLasView(QObject *sender = nullptr);
    // Removes (and deletes) the view at `index`; nothing when the index is outside the list.
    void removeViewAtIndex(int index);

private:
    void adopt(QWidget *view);

    int m_type = 0;
    float m_padding = 0;
    QPointer<QWidget> m_view;
    QList<QPointer<QWidget>> m_views;
};
