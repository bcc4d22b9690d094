/*
 * Drives a popup's grey-out and box through a chain of timed frames. animate() takes a picture of
 * the box, then runNext() starts one QVariantAnimation per step, mixing from the frame in place to
 * the step's target. Each finished step applies its target exactly and starts the next, and an
 * empty chain runs the completion. apply() sets the grey-out's alpha and either shows the real box
 * or hides it behind a BoxStandIn that paints the picture scaled and faded. m_chain numbers the
 * chains, so callbacks of a stopped chain do nothing.
 */
#include "shell/MYRPopupAnimator.h"

#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJViewFade.h"

#include <QGraphicsDropShadowEffect>
#include <QLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace {

// Paints a picture of the box at a scale and an alpha, centred where the box is.
class BoxStandIn : public QWidget
{
public:
    // It takes no clicks, so they fall through to what lies under it. It carries the box's shadow
    // because the picture is taken without one.
    explicit BoxStandIn(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        MYRPopupAnimator::applyShadow(this);
    }

    void show(const QPixmap &picture, const QRect &boxGeometry, qreal scale, qreal alpha)
    {
        m_picture = picture;
        m_alpha = alpha;
        // The scaled rectangle keeps the box's centre: a 200 x 100 box at scale 1.15 becomes 230 x
        // 115, moved 15 and 7.5 points up and left, then rounded outward to whole pixels.
        const QSizeF size = QSizeF(boxGeometry.size()) * scale;
        QRectF rect(QPointF(), size);
        rect.moveCenter(QRectF(boxGeometry).center());
        setGeometry(rect.toAlignedRect());
        QWidget::show();
        raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_alpha);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
    qreal m_alpha = 1.0;
};

MYRPopupFrame interpolate(const MYRPopupFrame &from, const MYRPopupFrame &to, qreal progress)
{
    // Linear mix: an alpha going from 0 to 1 is 0.25 at progress 0.25.
    auto mix = [progress](qreal a, qreal b) { return a + (b - a) * progress; };
    return {mix(from.grayoutAlpha, to.grayoutAlpha), mix(from.boxScale, to.boxScale),
            mix(from.boxAlpha, to.boxAlpha)};
}

} // namespace

MYRPopupAnimator::MYRPopupAnimator(QWidget *grayout, QWidget *box, QObject *parent)
    : QObject(parent), m_grayout(grayout), m_box(box)
{
}

void MYRPopupAnimator::applyShadow(QWidget *widget)
{
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setColor(QColor(0, 0, 0, qRound(0.3 * 255)));
    shadow->setBlurRadius(25);
    shadow->setOffset(0, 0);
    widget->setGraphicsEffect(shadow);
}

void MYRPopupAnimator::setFrame(const MYRPopupFrame &frame)
{
    // Bumping the chain number turns the stopped animation's pending callbacks into no-ops.
    ++m_chain;
    if (m_animation)
        m_animation->stop();
    m_steps.clear();
    m_completion = nullptr;
    apply(frame);
}

void MYRPopupAnimator::animate(QList<Step> steps, std::function<void()> completion)
{
    ++m_chain;
    if (m_animation)
        m_animation->stop();
    m_steps = std::move(steps);
    m_completion = std::move(completion);
    // The picture is taken anew at the start of each chain, so it matches what the box holds now.
    takePicture();
    runNext();
}

void MYRPopupAnimator::runNext()
{
    if (m_steps.isEmpty()) {
        // The completion is moved out and cleared before it runs. A completion that starts a new
        // chain therefore keeps that chain's completion, and none runs twice.
        auto completion = std::move(m_completion);
        m_completion = nullptr;
        if (completion)
            completion();
        return;
    }
    const Step step = m_steps.takeFirst();
    // The step starts from the frame in place when it begins. Within a chain, that is the previous
    // step's target.
    const MYRPopupFrame from = m_frame;
    const int chain = m_chain;

    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(WJAnimationTiming::milliseconds(step.seconds));
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, from, step, chain](const QVariant &value) {
                if (chain == m_chain)
                    apply(interpolate(from, step.target, value.toReal()));
            });
    connect(animation, &QAbstractAnimation::finished, this, [this, step, chain] {
        if (chain != m_chain)
            return;
        apply(step.target);
        runNext();
    });
    // This is set before start(). A step of 0 seconds finishes inside start() and has already
    // stored the next step's animation, which must not be overwritten afterwards.
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MYRPopupAnimator::apply(const MYRPopupFrame &frame)
{
    m_frame = frame;
    if (m_grayout)
        WJView::setAlpha(m_grayout, frame.grayoutAlpha);
    if (!m_box)
        return;
    // At its natural size and fully opaque the box shows itself; otherwise its
    // picture stands in for it (nothing shows at alpha 0).
    const bool natural = qFuzzyCompare(frame.boxScale, 1.0) && qFuzzyCompare(frame.boxAlpha, 1.0);
    m_box->setVisible(natural);
    if (natural || frame.boxAlpha <= 0.0) {
        if (m_standIn)
            m_standIn->hide();
        return;
    }
    if (!m_standIn)
        m_standIn = new BoxStandIn(m_box->parentWidget());
    // setFrame() reaches here without animate() having run, so a picture is taken when none exists
    // yet.
    if (m_picture.isNull())
        takePicture();
    static_cast<BoxStandIn *>(m_standIn.data())
        ->show(m_picture, m_box->geometry(), frame.boxScale, frame.boxAlpha);
}

void MYRPopupAnimator::takePicture()
{
    if (!m_box)
        return;
    // The picture without the shadow: the stand-in draws its own around it.
    QGraphicsEffect *shadow = m_box->graphicsEffect();
    if (shadow)
        shadow->setEnabled(false);
    // Polishing and activating the layout first gives the picture laid-out children even when the
    // box has never been shown.
    m_box->ensurePolished();
    if (m_box->layout())
        m_box->layout()->activate();
    m_picture = m_box->grab();
    if (shadow)
        shadow->setEnabled(true);
}
