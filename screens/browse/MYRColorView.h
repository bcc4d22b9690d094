#pragma once

#include <QColor>
#include <QWidget>

// A plain rectangle of one colour (the progress bar and its track, the band
// under a guide tile's length). It paints the colour itself, so neither a style
// sheet of an ancestor nor a palette can change it, and it is cheap to make.
class MYRColorView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit MYRColorView(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::transparent;
};
