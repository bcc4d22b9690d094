/*
 * Records each navigator call as one text line in `calls`, so a test can compare the calls in
 * order against expected strings. A few calls also keep their argument in lastTitle, lastColor or
 * lastTerm. A null title or term leaves an empty argument after the trailing space.
 */
#pragma once

#include "screens/MYRScreenNavigator.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRTerm.h"

#include <QColor>
#include <QStringList>

#include <memory>

// A navigator that records what the screens asked for, one line per call
// ("displayPlaylist", "displayDetailsViewForTitle 7", ...), with the last
// objects handed over.
class RecordingNavigator : public MYRScreenNavigator
{
public:
    QStringList calls;
    // These keep the last value handed over. The bed's setUp clears only `calls`, so they carry
    // over from earlier calls until the same call comes again.
    std::shared_ptr<MYRNode> lastTitle;
    QColor lastColor;
    std::shared_ptr<MYRTerm> lastTerm;

    void displayDetailsViewForTitle(const std::shared_ptr<MYRNode> &title, const QColor &color) override
    {
        lastTitle = title;
        lastColor = color;
        // With a null title the line is "displayDetailsViewForTitle " with nothing after the
        // space.
        calls << QStringLiteral("displayDetailsViewForTitle %1").arg(title ? title->nid() : QString());
    }
    void displayPlaylist() override { calls << QStringLiteral("displayPlaylist"); }
    void displaySubCategory(const std::shared_ptr<MYRTerm> &term) override
    {
        lastTerm = term;
        // Terms are recorded by their tid, not a nid.
        calls << QStringLiteral("displaySubCategory %1").arg(term ? term->tid() : QString());
    }
    void displayDetailsViewForGuideWithId(const QString &nid, bool showCurrentGuideDay) override
    {
        calls << QStringLiteral("displayDetailsViewForGuideWithId %1 %2").arg(nid).arg(showCurrentGuideDay);
    }
    void displayGuideWelcome() override { calls << QStringLiteral("displayGuideWelcome"); }
    void displayGuideAbout() override { calls << QStringLiteral("displayGuideAbout"); }
    void showCurrentGuideDay() override { calls << QStringLiteral("showCurrentGuideDay"); }
    void hideGuideDetailsView() override { calls << QStringLiteral("hideGuideDetailsView"); }
    void displayNotificationAlert() override { calls << QStringLiteral("displayNotificationAlert"); }
    // The view the guide panels cover (none unless a test gives one).
    QWidget *frameView = nullptr;
    // Null unless a test assigns frameView, so any guide panel placement that needs a frame gets
    // none by default.
    QWidget *mainFrameView() override { return frameView; }
    void setGuideToDisplayAfterLogin(const std::shared_ptr<MYRGuide> &guide) override
    {
        // Only the guide's nid is recorded; the guide object itself is not kept.
        calls << QStringLiteral("setGuideToDisplayAfterLogin %1").arg(guide ? guide->nid() : QString());
    }
    void hideGuideDetailsViewAndShowLogin() override
    {
        calls << QStringLiteral("hideGuideDetailsViewAndShowLogin");
    }
    void showUnexpectedError() override { calls << QStringLiteral("showUnexpectedError"); }
    void trackAnalytics(const QString &pageName) override
    {
        // The page name follows a single space, as in "trackAnalytics Home".
        calls << QStringLiteral("trackAnalytics ") + pageName;
    }
};
