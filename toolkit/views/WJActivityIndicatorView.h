#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// The kit's spinner: twelve spokes turning while it animates. Hidden while
// stopped (hidesWhenStopped, on by default). The white style (20 points) sits
// on dark or image backgrounds, the gray one on light backgrounds.
class WJActivityIndicatorView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool hidesWhenStopped READ hidesWhenStopped WRITE setHidesWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    enum class Style { White, WhiteLarge, Gray };

    explicit WJActivityIndicatorView(QWidget *parent = nullptr);
    WJActivityIndicatorView(Style style, QWidget *parent = nullptr);

    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer.isActive(); }

    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    QColor m_color;
    int m_side = 20;
    int m_step = 0;
    bool m_hidesWhenStopped = true;
};
