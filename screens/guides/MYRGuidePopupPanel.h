#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QPointer>
#include <QWidget>

class MYRPopupAnimator;

// What the guide welcome and about panels share: a grey-out over the whole
// main frame and a card in its centre that pops in (scale 0.1 -> 1.15 -> 0.9
// -> 1, 0.35 s in all) and out (-> 1.3, then -> 0.1 fading, 0.4 s). The
// application keeps each panel for the life of the process and calls show()
// on each request; closing takes the panel out of the view tree without
// destroying it. Forms give the outlets "grayoutView" and "popupView" (the
// card), and a "closeButton".
class MYRGuidePopupPanel : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr double kPopInSeconds = 0.35;
    static constexpr double kPopOutSeconds = 0.4;

    explicit MYRGuidePopupPanel(QWidget *parent = nullptr);
    void awakeFromNib() override;

    // Covers the main frame's view (the navigator's) and pops the card in; a
    // panel already shown pops in again from scale 0.1.
    void show();
    // Pops the card out, then takes the panel out of the view tree.
    void closeTapped();

    QWidget *grayoutView() const { return m_grayoutView; }
    QWidget *popupView() const { return m_popupView; }
    MYRPopupAnimator *animator() const { return m_animator; }

protected:
    // After the pop-in has ended.
    virtual void didPopIn() {}
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Whether joining or leaving a parent prepares the card (shadow, clear
    // grey-out, card hidden); otherwise the form's first state stands.
    virtual bool preparesCardOnMove() const { return false; }

private:
    void prepareCard();

    QPointer<QWidget> m_grayoutView;
    QPointer<QWidget> m_popupView;
    MYRPopupAnimator *m_animator = nullptr;
};
