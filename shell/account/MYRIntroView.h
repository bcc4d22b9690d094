#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QList>
#include <QLabel>
#include <QScrollArea>
#include <QPointer>
#include <QWidget>


// The paged introduction (six pages of 1024 points, a dot per page). On a
// phone it is reduced to its first page without scrolling. Its two buttons
// record that the viewer has passed the introduction, then show the splash
// or the home screen.
class MYRIntroView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr int kPageWidth = 1024;
    static constexpr int kPages = 6;

    explicit MYRIntroView(QWidget *parent = nullptr);
    void awakeFromNib() override;

    // The page a horizontal offset shows (its whole number of pages), and
    // the dots: only that page's dot is lit; no dot for a page past the last.
    static int pageForOffset(double offset) { return int(offset / kPageWidth); }
    void scrollViewDidScroll(int offset);
    int highlightedDot() const; // 1-6, or 0 for none

    void loginTapped();
    void startTapped();

protected:
    bool event(QEvent *event) override;

private:
    void willMoveToSuperview();

    QPointer<QScrollArea> m_scrollView;
    QList<QPointer<QLabel>> m_dots;
    bool m_appeared = false;
};
