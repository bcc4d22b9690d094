#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPointF>
#include <QString>

// One item of a chart (a bar, a marker, a box, a pie slice): a button showing
// its image for the normal state, carrying the value text the touch overlay
// shows and the point where the last single tap went down.
class WJChartItemView : public QAbstractButton
{
    Q_OBJECT

public:
    explicit WJChartItemView(QWidget *parent = nullptr);

    QString valueString() const { return m_valueString; }
    void setValueString(const QString &valueString) { m_valueString = valueString; }
    // In the item's own coordinates.
    QPointF touchPoint() const { return m_touchPoint; }
    void setTouchPoint(const QPointF &touchPoint) { m_touchPoint = touchPoint; }

    // The image of the normal state, drawn centred in the item.
    QImage image() const { return m_image; }
    void setImage(const QImage &image);

protected:
    // Records the point of a single press, then presses as a button does.
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_valueString;
    QPointF m_touchPoint;
    QImage m_image;
};
