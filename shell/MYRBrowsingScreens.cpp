#include "shell/MYRBrowsingScreens.h"

#include "service/model/MYRCategory.h"
#include "service/model/MYRTerm.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <QtDebug>

namespace {

void logNotBuilt(const char *screen)
{
    qInfo("MYRBrowsingScreens: no %s screen in this build", screen);
}

} // namespace

QWidget *MYRBrowsingScreens::makeHomeView()
{
    const QString name = QStringLiteral("MYRHomeView");
    auto *view = new QWidget;
    view->setObjectName(name);
    auto *label = new QLabel(name, view);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(160, 160, 160); font-size: 11pt;"));
    (new QVBoxLayout(view))->addWidget(label);
    return view;
}

void MYRBrowsingScreens::homeWillShow() {}

void MYRBrowsingScreens::refreshHomeView(QWidget *) {}

void MYRBrowsingScreens::scrollHomeViewToTop(QWidget *) {}

void MYRBrowsingScreens::displayCategory(const std::shared_ptr<MYRCategory> &)
{
    logNotBuilt("pillar");
}

void MYRBrowsingScreens::displaySubCategory(const std::shared_ptr<MYRTerm> &)
{
    logNotBuilt("sub-category");
}

void MYRBrowsingScreens::displayGuides()
{
    logNotBuilt("guides");
}

void MYRBrowsingScreens::displaySearchResultsForTerm(const QString &)
{
    logNotBuilt("search-results");
}

void MYRBrowsingScreens::displayPlaylist()
{
    logNotBuilt("playlist");
}

bool MYRBrowsingScreens::isSearchResultsView(const QWidget *view) const
{
    return view && view->inherits("MYRSearchResultsView");
}

bool MYRBrowsingScreens::isPlaylistView(const QWidget *view) const
{
    return view && view->inherits("MYRPlaylistView");
}

void MYRBrowsingScreens::removeSearchResultsView(QWidget *) {}
