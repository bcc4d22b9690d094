#pragma once

#include <QWidget>

class WJActivityIndicatorView;

// The controls' busy overlay (`loadingView`): shown while the media loads,
// seeks or waits for data. It covers the controls' view but takes no input
// (taps and the close button reach what lies under and over it) and lies
// under the bars. What the viewer sees of it is a turning spinner on a dark
// disc in the middle of the picture ("loadingIndicator"): 72 px across,
// white spokes on black at 60 %, so it stands out at least 5:1 on any
// picture, white or black. The spinner turns only while the overlay is shown.
class MYRPlayerBusyView : public QWidget
{
    Q_OBJECT
public:
    explicit MYRPlayerBusyView(QWidget *parent);

    static constexpr int kDiscSize = 72;

    QWidget *indicator() const { return m_disc; }
    bool isAnimating() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_disc = nullptr;
    WJActivityIndicatorView *m_spinner = nullptr;
};
