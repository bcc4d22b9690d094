#pragma once

#include "service/model/MYRCategory.h"
#include "service/model/MYRTerm.h"
#include "shell/MYRAppController.h"
#include "shell/MYRBrowsingScreens.h"

#include <QStringList>

#include <memory>

// Browsing screens that record what the shell asks of them: one line per
// call ("subCategory 26712", "guides", "search yoga"...), with the last
// pillar and term given.
class RecordingBrowsingScreens : public MYRBrowsingScreens
{
public:
    void displayCategory(const std::shared_ptr<MYRCategory> &category) override
    {
        lastCategory = category;
        calls.append(QStringLiteral("category ") + category->uid());
    }
    void displaySubCategory(const std::shared_ptr<MYRTerm> &term) override
    {
        lastTerm = term;
        calls.append(QStringLiteral("subCategory ") + term->tid());
    }
    void displayGuides() override { calls.append(QStringLiteral("guides")); }
    void displaySearchResultsForTerm(const QString &term) override { calls.append(QStringLiteral("search ") + term); }
    void displayPlaylist() override { calls.append(QStringLiteral("playlist")); }
    void removeSearchResultsView(QWidget *) override { calls.append(QStringLiteral("removeSearchResults")); }

    // Installs a new recorder on the controller and returns it.
    static std::shared_ptr<RecordingBrowsingScreens> install()
    {
        auto screens = std::make_shared<RecordingBrowsingScreens>();
        MYRAppController::setBrowsingScreens(screens);
        return screens;
    }

    QStringList calls;
    std::shared_ptr<MYRCategory> lastCategory;
    std::shared_ptr<MYRTerm> lastTerm;
};
