/*
 * Wires the prompt's two buttons once its form has loaded and turns either tap into the shared
 * closing animation; closed() then tells whether the viewer accepted.
 */
#include "shell/MYRNotificationView.h"

#include "shell/MYRBackKey.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>

void MYRNotificationView::awakeFromNib()
{
    MYRPopupView::awakeFromNib();
    if (auto *close = WJOutlet<QAbstractButton>(this, QStringLiteral("closeButton")))
        connect(close, &QAbstractButton::clicked, this, &MYRNotificationView::closeTapped);
    MYRBackKey::registerControl(WJOutlet<QAbstractButton>(this, QStringLiteral("closeButton")), this);
    if (auto *notify = WJOutlet<QAbstractButton>(this, QStringLiteral("notifyButton")))
        connect(notify, &QAbstractButton::clicked, this, &MYRNotificationView::notifyTapped);
}

void MYRNotificationView::closeAndShowAlert(bool showAlert)
{
    // The signal goes out only from the closing animation's completion, so after the prompt has
    // left its host. A close started while this one runs replaces it, and this signal is then
    // dropped.
    closeAnimated([this, showAlert] { emit closed(showAlert); });
}
