/*
 * Plain guides-grid header cell: once its form is loaded, awakeFromNib wires the form's
 * "aboutButton" outlet, when there is one, to open the about-guides screen through the shared
 * navigator.
 */
#include "screens/guides/MYRGuidesHeaderView.h"

#include "screens/MYRScreenNavigator.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>

MYRGuidesHeaderView::MYRGuidesHeaderView(QWidget *parent) : MYRCollectionViewCell(parent) {}

void MYRGuidesHeaderView::awakeFromNib()
{
    if (auto *about = WJOutlet<QAbstractButton>(this, QStringLiteral("aboutButton")))
        connect(about, &QAbstractButton::clicked, this, &MYRGuidesHeaderView::aboutGuidesTapped);
}

void MYRGuidesHeaderView::aboutGuidesTapped()
{
    MYRScreenNavigator::shared().displayGuideAbout();
}
