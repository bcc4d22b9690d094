#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include "shell/MYRLabel.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>

class MYRPopupAnimator;

// What the message popup and the notification prompt share: a grey-out over
// the whole host and a box in its centre that grows out of the centre when
// the popup opens and shrinks away when it closes. Made from a form with the
// outlets "grayoutView", "popupView" (the box), "headerBackgroundView",
// "titleLabel" (a MYRLabel) and "textLabel"; the form places no layout on the
// popup itself (it covers its host and centres the box by itself).
//
// The popup is kept by its owner between showings: closing takes it out of
// its host without destroying it, and the next showing reuses it.
class MYRPopupView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    explicit MYRPopupView(QWidget *parent = nullptr);
    ~MYRPopupView() override;

    void awakeFromNib() override;

    MYRLabel *titleLabel() const { return m_titleLabel; }
    QLabel *textLabel() const { return m_textLabel; }
    QWidget *grayoutView() const { return m_grayoutView; }
    QWidget *popupView() const { return m_popupView; }
    QWidget *headerBackgroundView() const { return m_headerBackgroundView; }

    // The host the popup is in, or nullptr when it is not shown.
    QWidget *host() const { return parentWidget(); }
    MYRPopupAnimator *animator() const { return m_animator; }

protected:
    // Puts the popup over the whole of `host`, in front of the host's other
    // children, and plays the opening animation. A popup already open is put
    // in front again and plays it again.
    void showInHost(QWidget *host);
    // Plays the closing animation, takes the popup out of its host, then
    // calls `afterRemoval` (may be empty).
    void closeAnimated(std::function<void()> afterRemoval);

    void resizeEvent(QResizeEvent *event) override;

private:
    // Run whenever the popup joins or leaves a host: the box hidden and the
    // grey-out clear, ready for the opening animation.
    void willMoveToSuperview();
    void layoutBox();

    QPointer<QWidget> m_grayoutView;
    QPointer<QWidget> m_popupView;
    QPointer<QWidget> m_headerBackgroundView;
    QPointer<MYRLabel> m_titleLabel;
    QPointer<QLabel> m_textLabel;
    MYRPopupAnimator *m_animator = nullptr;
};
