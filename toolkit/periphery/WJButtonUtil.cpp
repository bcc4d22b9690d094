#include "toolkit/periphery/WJButtonUtil.h"

#include "platform/Bundle.h"
#include "toolkit/views/WJViewFade.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace WJButtonUtil {

namespace {

constexpr const char *kPressedImageProperty = "wjPressedImage";
constexpr const char *kNormalImageProperty = "wjNormalImage";
constexpr const char *kImageSwapProperty = "wjImageSwapConnected";

QString imagePath(const QString &name)
{
    return orvio::Bundle::pathForResource(name, QString());
}

// A style-sheet border image that stretches the image's middle row and
// column: the caps stay as drawn, the rest of the image is the other caps.
QString stretchedBackground(const QString &name, int leftCap, int topCap)
{
    const QString path = imagePath(name);
    const QImage image(path);
    if (image.isNull())
        return QString();
    const int right = std::max(0, image.width() - leftCap - 1);
    const int bottom = std::max(0, image.height() - topCap - 1);
    return QStringLiteral("border-image: url(%1) %2 %3 %4 %5 stretch stretch; "
                          "border-width: %2px %3px %4px %5px; padding: 0px;")
        .arg(path)
        .arg(topCap)
        .arg(right)
        .arg(bottom)
        .arg(leftCap);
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
    button->setStyleSheet(QStringLiteral("QAbstractButton { %1 } QAbstractButton:pressed { %2 }")
                              .arg(stretchedBackground(QStringLiteral("normalBttn.png"), 7, 22),
                                   stretchedBackground(QStringLiteral("highlightBttn.png"), 7, 22)));
}

void skinGreenButton(QAbstractButton *button)
{
    if (!button)
        return;
    button->setStyleSheet(QStringLiteral("QAbstractButton { %1 }")
                              .arg(stretchedBackground(QStringLiteral("greenBttn.png"), 6, 18)));
}

void labelButton(QAbstractButton *button, const QString &normalImage, const QString &highlightImage)
{
    if (!button)
        return;
    const QIcon normal = iconFor(normalImage);
    button->setIcon(normal);
    if (!normal.isNull())
        button->setIconSize(normal.availableSizes().value(0));
    button->setProperty(kNormalImageProperty, QVariant::fromValue(normal));
    button->setProperty(kPressedImageProperty,
                        highlightImage.isNull() ? QVariant() : QVariant::fromValue(iconFor(highlightImage)));
    if (button->property(kImageSwapProperty).toBool())
        return;
    button->setProperty(kImageSwapProperty, true);
    QObject::connect(button, &QAbstractButton::pressed, button, [button] {
        const QVariant pressed = button->property(kPressedImageProperty);
        if (pressed.isValid())
            button->setIcon(pressed.value<QIcon>());
    });
    QObject::connect(button, &QAbstractButton::released, button, [button] {
        button->setIcon(button->property(kNormalImageProperty).value<QIcon>());
    });
}

} // namespace WJButtonUtil
