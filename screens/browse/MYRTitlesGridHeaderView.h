#pragma once

#include <QPointer>
#include <QWidget>

class MYRTitlesGridView;
class QLabel;
class QPushButton;

// The header above a titles grid's covers: the number of titles, the names of
// the chosen filter values and a "CLEAR FILTER(S)" button. Made in code; it
// scrolls with the covers.
class MYRTitlesGridHeaderView : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "kMYRSubCategoryHeaderView";
    static constexpr int kHeight = 60;

    explicit MYRTitlesGridHeaderView(QWidget *parent = nullptr);

    // Empty texts, the clear button hidden.
    void prepareForReuse();
    // The label's text; its width follows the text.
    void setLabelText(const QString &text);
    // The detail's text, its width fitted, placed 5 points right of the label.
    void setDetailText(const QString &text);
    // Forwards a tap on the clear button to the grid.
    void clearFiltersTapped();

    QLabel *label() const { return m_label; }
    QLabel *detail() const { return m_detail; }
    QPushButton *clearFiltersButton() const { return m_clearFiltersButton; }
    MYRTitlesGridView *titlesGridView() const { return m_titlesGridView; }
    void setTitlesGridView(MYRTitlesGridView *grid) { m_titlesGridView = grid; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QLabel *m_detail = nullptr;
    QPushButton *m_clearFiltersButton = nullptr;
    QPointer<MYRTitlesGridView> m_titlesGridView;
};
