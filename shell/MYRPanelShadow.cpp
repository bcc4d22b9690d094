#include "shell/MYRPanelShadow.h"

#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace {

class Shadow : public QWidget
{
public:
    Shadow(QWidget *panel, double radius, double opacity)
        : m_panel(panel), m_margin(int(std::ceil(radius))), m_radius(radius), m_opacity(opacity)
    {
        setObjectName(QStringLiteral("MYRPanelShadow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        follow();
    }

    // Under the panel, in its parent, around its frame; hidden with it, and
    // while the panel lies wholly outside its parent (slid out of the window
    // and kept): a shadow with no panel in view would lie along the edge.
    void follow()
    {
        if (!m_panel)
            return;
        QWidget *parent = m_panel->parentWidget();
        if (parentWidget() != parent)
            setParent(parent);
        if (!parent) {
            hide();
            return;
        }
        setGeometry(m_panel->geometry().adjusted(-m_margin, -m_margin, m_margin, m_margin));
        stackUnder(m_panel);
        setVisible(!m_panel->isHidden() && parent->rect().intersects(m_panel->geometry()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.size() != size())
            m_picture = render(size());
        QPainter painter(this);
        painter.drawImage(0, 0, m_picture);
    }

private:
    // The panel's rectangle in black, blurred, at the shadow's opacity.
    QImage render(const QSize &size) const
    {
        QImage shape(size, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter painter(&shape);
            painter.fillRect(rect().adjusted(m_margin, m_margin, -m_margin, -m_margin), Qt::black);
        }
        QGraphicsScene scene;
        QGraphicsPixmapItem *item = scene.addPixmap(QPixmap::fromImage(shape));
        auto *blur = new QGraphicsBlurEffect;
        blur->setBlurRadius(m_radius);
        blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
        item->setGraphicsEffect(blur);
        QImage blurred(size, QImage::Format_ARGB32_Premultiplied);
        blurred.fill(Qt::transparent);
        {
            QPainter painter(&blurred);
            scene.render(&painter, QRectF(blurred.rect()), QRectF(blurred.rect()));
        }
        // The opacity is laid on the blurred shape afterwards: the scene
        // paints each item at the item's own opacity, whatever the painter's
        // (the shadow was drawn at full strength, darkening the screen beside
        // the panel by half, not by 11 %).
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        painter.setOpacity(m_opacity);
        painter.drawImage(0, 0, blurred);
        return out;
    }

    QPointer<QWidget> m_panel;
    int m_margin;
    double m_radius;
    double m_opacity;
    QImage m_picture;
};

// Moves the shadow along with its panel.
class Follower : public QObject
{
public:
    Follower(QWidget *panel, Shadow *shadow) : QObject(panel), m_shadow(shadow)
    {
        setObjectName(QStringLiteral("MYRPanelShadowFollower"));
    }

    Shadow *shadow() const { return m_shadow; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            if (m_shadow)
                m_shadow->follow();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<Shadow> m_shadow;
};

} // namespace

namespace MYRPanelShadow {

void attach(QWidget *panel, double radius, double opacity)
{
    if (!panel || of(panel))
        return;
    auto *shadow = new Shadow(panel, radius, opacity);
    panel->installEventFilter(new Follower(panel, shadow));
    QObject::connect(panel, &QObject::destroyed, shadow, [shadow] { delete shadow; });
}

QWidget *of(const QWidget *panel)
{
    // The follower is the panel's only child object of that name.
    QObject *follower = panel ? panel->findChild<QObject *>(QStringLiteral("MYRPanelShadowFollower"),
                                                             Qt::FindDirectChildrenOnly)
                              : nullptr;
    return follower ? static_cast<Follower *>(follower)->shadow() : nullptr;
}

} // namespace MYRPanelShadow
