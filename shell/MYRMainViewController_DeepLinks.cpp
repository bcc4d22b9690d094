// The entry points through which the link routing opens a pillar, one of the
// two guide sub-categories or a sub-category of the side menu.
#include "platform/NotificationCenter.h"
#include "service/model/MYRTerm.h"
#include "shell/MYRAppController.h"
#include "shell/MYRMainViewController.h"
#include "shell/MYRNavigationView.h"

// The term is recoloured in place, so a term looked up from the menu also keeps the link colour on
// the object the menu holds.
void MYRMainViewController::displayLinkedSubCategory(const std::shared_ptr<MYRTerm> &term)
{
    term->setCategoryColor(linkColor());
    MYRAppController::sharedInstance()->displaySubCategory(term);
}

void MYRMainViewController::showDeepLinkCategoryWithUID(const QString &uid)
{
    // Before the view is loaded there is no menu, and the link opens nothing; if the menu has no
    // pillars yet, it keeps the uid and opens that pillar once they load.
    if (m_navigationView)
        m_navigationView->showCategoryWithUID(uid);
}

void MYRMainViewController::showDeepLinkGuideWithUID(const QString &uid)
{
    QString name;
    // Only the two guide tids are accepted; any other uid returns without opening anything.
    if (uid == QLatin1String(MYRNavigationView::kMyYogaGuidesTid))
        name = QString::fromLatin1(MYRNavigationView::kMyYogaGuidesName);
    else if (uid == QLatin1String(MYRNavigationView::kSpiritualGrowthGuidesTid))
        name = QString::fromLatin1(MYRNavigationView::kSpiritualGrowthGuidesName);
    else
        return;
    // The term is built here rather than looked up, so it carries only a name and a tid and needs
    // no loaded menu.
    auto term = std::make_shared<MYRTerm>();
    term->setName(name);
    term->setTid(uid);
    displayLinkedSubCategory(term);
}

void MYRMainViewController::showDeepLinkSubCategoryWithTID(const QString &tid)
{
    // Guide tids take the path that builds the term, which works even before the menu has loaded
    // its pillars.
    if (tid == QLatin1String(MYRNavigationView::kMyYogaGuidesTid) || tid == QLatin1String(MYRNavigationView::kSpiritualGrowthGuidesTid)) {
        showDeepLinkGuideWithUID(tid);
        return;
    }
    if (!m_navigationView)
        return;
    const std::shared_ptr<MYRTerm> term = m_navigationView->getSubCateogryTitleWithTID(tid);
    // The lookup gives null for an unknown tid or a menu still loading, and a term without a tid
    // is skipped too.
    if (term && !term->tid().isNull())
        displayLinkedSubCategory(term);
}

void MYRMainViewController::showDeepLinkSubCategoryWithFilter()
{
    // Without link parameters nothing opens, but the observer below is still removed.
    const std::optional<QVariantMap> params = MYRAppController::sharedInstance()->deepLinkParams();
    if (m_navigationView && params) {
        const QString nid = params->value(QStringLiteral("nid")).toString();
        const std::shared_ptr<MYRTerm> term = m_navigationView->getSubCateogryTitleWithTID(nid);
        if (term && !term->tid().isNull())
            displayLinkedSubCategory(term);
    }
    // The link that waited for the menu's categories has been answered.
    orvio::NotificationCenter::defaultCenter().removeObserver(
        this, QString::fromLatin1(MYRAppController::kCategoryLoadedNotification));
}
