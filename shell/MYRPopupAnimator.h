#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// What a popup shows at one moment of its animations: the alpha of its
// grey-out, and the scale (around its centre) and alpha of its box.
struct MYRPopupFrame
{
    qreal grayoutAlpha = 0.0;
    qreal boxScale = 1.0;
    qreal boxAlpha = 1.0;
};

// Plays the popups' grow and shrink animations as a chain of steps, each
// going from the current frame to its target in its time (scaled by
// WJAnimationTiming, so 0 in tests: the chain ends inside the call).
//
// Widgets cannot be scaled, so while the box is scaled or translucent it is
// hidden and a stand-in shows a picture of it, scaled and faded around the
// box's centre, with the box's shadow. At scale 1 and alpha 1 the box itself
// shows again (the animator shows and hides the box). The grey-out's alpha is its opacity (WJView::setAlpha).
class MYRPopupAnimator : public QObject
{
    Q_OBJECT

public:
    struct Step
    {
        double seconds;
        MYRPopupFrame target;
    };

    MYRPopupAnimator(QWidget *grayout, QWidget *box, QObject *parent = nullptr);

    // The box's shadow: black, radius 25, opacity 0.3, no offset.
    static void applyShadow(QWidget *widget);

    MYRPopupFrame frame() const { return m_frame; }
    // Shows `frame` at once, stopping a running chain (its completion is dropped).
    void setFrame(const MYRPopupFrame &frame);
    // Runs the steps in order, then `completion`. A chain started while
    // another runs replaces it (the replaced chain's completion is dropped).
    void animate(QList<Step> steps, std::function<void()> completion);
    bool isAnimating() const { return !m_animation.isNull(); }

private:
    void runNext();
    void apply(const MYRPopupFrame &frame);
    void takePicture();

    QPointer<QWidget> m_grayout;
    QPointer<QWidget> m_box;
    QPointer<QWidget> m_standIn;
    QPixmap m_picture;
    MYRPopupFrame m_frame;
    QList<Step> m_steps;
    std::function<void()> m_completion;
    QPointer<QVariantAnimation> m_animation;
    int m_chain = 0;
};
