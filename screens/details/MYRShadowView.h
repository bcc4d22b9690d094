#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

// A soft shadow behind another view: a sibling placed under `target` that
// follows its frame and visibility. Used instead of a graphics effect on the
// target, because a widget with an effect renders its children's own effects
// (the fades' opacity) wrongly or not at all, and repaints itself whole for
// every change of a child.
class MYRShadowView : public QWidget
{
    Q_OBJECT

public:
    // A shadow of `color` (its alpha is the opacity), blurred over `radius`
    // points and moved by `offset`, under `target` in `target`'s parent.
    MYRShadowView(QWidget *target, const QColor &color, int radius, const QPoint &offset);

    QWidget *target() const { return m_target; }
    // The target's frame grown by the blur and moved by the offset.
    QRect shadowFrame() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_target;
    QColor m_color;
    int m_radius = 0;
    QPoint m_offset;
    QPixmap m_cache;
};
