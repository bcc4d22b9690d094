#pragma once

#include <QColor>
#include <QLabel>
#include <QPoint>

// A one-line label whose text lies on a shadow of itself (a copy in the
// shadow's colour, moved by the offset), as the season headers' white
// shadow one point down. The text is plain text.
class MYRShadowedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit MYRShadowedLabel(QWidget *parent = nullptr);

    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    QPoint shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QPoint &offset);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_shadowColor = Qt::white;
    QPoint m_shadowOffset{0, 1};
};
