#include "shell/MYRErrorView.h"

#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>

void MYRErrorView::awakeFromNib()
{
    MYRPopupView::awakeFromNib();
    if (auto *close = WJOutlet<QAbstractButton>(this, QStringLiteral("closeButton")))
        connect(close, &QAbstractButton::clicked, this, &MYRErrorView::closeTapped);
}

void MYRErrorView::closeTapped()
{
    closeAnimated(nullptr);
}
