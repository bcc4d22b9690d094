#pragma once

#include <QPushButton>

// A button of the sub-category screen's filter bar: the facet's caption (or
// the chosen value's name) on the left, a drop-down arrow at the right end.
// White with a blue title; while its list is open (selected) or pressed,
// blue with a white title and arrow. It paints itself, so no style sheet of a
// frame around the screens changes it.
class MYRFilterButton : public QPushButton
{
    Q_OBJECT

public:
    // The arrow keeps this much room to the button's right edge.
    static constexpr int kArrowRightInset = 15;

    explicit MYRFilterButton(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The title colours: red 92, green 115, blue 138 when normal; white when
    // pressed or selected.
    static QColor titleColor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
};
