/*
 * Once the form has loaded, connects its "closeButton" outlet to the closing animation and
 * registers that same button with MYRBackKey for this popup.
 */
#include "shell/MYRErrorView.h"

#include "shell/MYRBackKey.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>

void MYRErrorView::awakeFromNib()
{
    MYRPopupView::awakeFromNib();
    if (auto *close = WJOutlet<QAbstractButton>(this, QStringLiteral("closeButton")))
        connect(close, &QAbstractButton::clicked, this, &MYRErrorView::closeTapped);
    MYRBackKey::registerControl(WJOutlet<QAbstractButton>(this, QStringLiteral("closeButton")), this);
}

void MYRErrorView::closeTapped()
{
    closeAnimated(nullptr);
}
