/*
 * Once the form is loaded, finds the activity indicator outlet and starts it turning, so the
 * placeholder cell animates from the moment it appears.
 */
#include "screens/browse/MYRLoadingCell.h"

#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"

MYRLoadingCell::MYRLoadingCell(QWidget *parent) : MYRCollectionViewCell(parent) {}

void MYRLoadingCell::awakeFromNib()
{
    m_activityIndicatorView =
        WJOutlet<WJActivityIndicatorView>(this, QStringLiteral("activityIndicatorView"));
    if (m_activityIndicatorView)
        m_activityIndicatorView->startAnimating();
}
