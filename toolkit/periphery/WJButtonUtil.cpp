/*
 * Skins and labels Qt buttons with bundle images. A skin is an event-filter object owned by the
 * button and found again by its object name; on each Paint event it draws the stretched background
 * before the button paints itself. labelButton keeps its icons in dynamic properties and connects
 * the press and release swap only once per button. Disabling fades the button and lets mouse
 * events pass through it.
 */
#include "toolkit/periphery/WJButtonUtil.h"

#include "platform/Bundle.h"
#include "toolkit/periphery/WJStretchableImage.h"
#include "toolkit/views/WJViewFade.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace WJButtonUtil {

namespace {

constexpr const char *kPressedImageProperty = "wjPressedImage";
constexpr const char *kNormalImageProperty = "wjNormalImage";
constexpr const char *kImageSwapProperty = "wjImageSwapConnected";

QString imagePath(const QString &name)
{
    // The resource name is passed whole, with an empty type.
    return orvio::Bundle::pathForResource(name, QString());
}

// The background of a skinned button: drawn under the button's own painting
// (which then draws only its text and image), the pressed image while the
// button is down when there is one.
class ButtonSkin : public QObject
{
public:
    // A null pressed name leaves m_pressed null, and painting then falls back to the normal image.
    // Being a child of the button, the skin is destroyed with it.
    ButtonSkin(QAbstractButton *button, const QString &normal, const QString &pressed, int leftCap, int topCap)
        : QObject(button), m_normal(imagePath(normal)), m_pressed(pressed.isNull() ? QPixmap() : QPixmap(imagePath(pressed))),
          m_leftCap(leftCap), m_topCap(topCap)
    {
        setObjectName(QString::fromLatin1(kSkinName));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *button = static_cast<QAbstractButton *>(watched);
            // The pressed image is used only while the button is down and only when one was
            // loaded.
            const QPixmap &image = button->isDown() && !m_pressed.isNull() ? m_pressed : m_normal;
            QPainter painter(button);
            WJStretchableImage::draw(&painter, button->rect(), image, m_leftCap, m_topCap);
        }
        // Returning false lets the button's own painting run next and draw its text and icon over
        // the background.
        return false;
    }

    static constexpr const char *kSkinName = "wjButtonSkin";

private:
    QPixmap m_normal;
    QPixmap m_pressed;
    int m_leftCap;
    int m_topCap;
};

void applySkin(QAbstractButton *button, const QString &normal, const QString &pressed, int leftCap, int topCap)
{
    // Only a direct child with the skin's name is deleted, which also removes its event filter. On
    // the first skinning nothing is found and deleting null does nothing.
    delete button->findChild<QObject *>(QString::fromLatin1(ButtonSkin::kSkinName), Qt::FindDirectChildrenOnly);
    button->installEventFilter(new ButtonSkin(button, normal, pressed, leftCap, topCap));
    // Clears the style's own background and frame so that they do not cover the skin.
    button->setStyleSheet(QStringLiteral("QAbstractButton { background: transparent; border: none; }"));
    button->update();
}

QIcon iconFor(const QString &name)
{
    const QPixmap pixmap(imagePath(name));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace

void disableButton(QAbstractButton *button)
{
    if (!button)
        return;
    WJView::setAlpha(button, 0.2);
    button->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void enableButton(QAbstractButton *button)
{
    if (!button)
        return;
    WJView::setAlpha(button, 1.0);
    button->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void skinButton(QAbstractButton *button)
{
    if (!button)
        return;
    applySkin(button, QStringLiteral("normalBttn.png"), QStringLiteral("highlightBttn.png"), 7, 22);
}

void skinGreenButton(QAbstractButton *button)
{
    if (!button)
        return;
    applySkin(button, QStringLiteral("greenBttn.png"), QString(), 6, 18);
}

void labelButton(QAbstractButton *button, const QString &normalImage, const QString &highlightImage)
{
    if (!button)
        return;
    const QIcon normal = iconFor(normalImage);
    button->setIcon(normal);
    // The icon size is taken from the first size the icon reports, which for a single pixmap is
    // the pixmap's own size.
    if (!normal.isNull())
        button->setIconSize(normal.availableSizes().value(0));
    button->setProperty(kNormalImageProperty, QVariant::fromValue(normal));
    // An invalid QVariant marks that there is no highlight image, and the pressed handler then
    // leaves the icon alone.
    button->setProperty(kPressedImageProperty,
                        highlightImage.isNull() ? QVariant() : QVariant::fromValue(iconFor(highlightImage)));
    // Later calls only replace the stored icons. The handlers read the properties at press time,
    // so they pick up the new images without reconnecting.
    if (button->property(kImageSwapProperty).toBool())
        return;
    button->setProperty(kImageSwapProperty, true);
    // The button is both sender and context, so the connections end with the button.
    QObject::connect(button, &QAbstractButton::pressed, button, [button] {
        const QVariant pressed = button->property(kPressedImageProperty);
        if (pressed.isValid())
            button->setIcon(pressed.value<QIcon>());
    });
    QObject::connect(button, &QAbstractButton::released, button, [button] {
        // Release always restores the normal icon, even when no pressed icon was set.
        button->setIcon(button->property(kNormalImageProperty).value<QIcon>());
    });
}

} // namespace WJButtonUtil
