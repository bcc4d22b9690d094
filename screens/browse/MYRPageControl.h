#pragma once

#include <QWidget>

// A row of dots, one per page, the current one filled: the carousel's page
// indicator. It only shows; it takes no input.
class MYRPageControl : public QWidget
{
    Q_OBJECT

public:
    explicit MYRPageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_numberOfPages = 0;
    int m_currentPage = 0;
};
