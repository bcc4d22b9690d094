#pragma once

#include "ScreensTestBed.h"

#include "screens/details/MYRDetailsNavigator.h"
#include "screens/details/MYRDetailsPlayback.h"
#include "service/model/MYRNode.h"

#include <QStringList>

#include <memory>

class MYRDetailsView;

// A details navigator that records the calls ("hideDetailsView",
// "switchToDetailsViewForTitle 1500", ...) and keeps the titles for after the sign-in.
class RecordingDetailsNavigator : public MYRDetailsNavigator
{
public:
    QStringList calls;
    std::shared_ptr<MYRNode> nodeAfterLogin;
    std::shared_ptr<MYRNode> episodeAfterLogin;

    void switchToDetailsViewForTitle(const std::shared_ptr<MYRNode> &title) override
    {
        calls << QStringLiteral("switchToDetailsViewForTitle %1").arg(title ? title->nid() : QString());
    }
    void hideDetailsView() override { calls << QStringLiteral("hideDetailsView"); }
    void hideDetailsViewAndShowLogin() override { calls << QStringLiteral("hideDetailsViewAndShowLogin"); }
    void setNodeToDisplayAfterLogin(const std::shared_ptr<MYRNode> &node) override { nodeAfterLogin = node; }
    void setEpisodeToDisplayAfterLogin(const std::shared_ptr<MYRNode> &episode) override
    {
        episodeAfterLogin = episode;
    }
    std::shared_ptr<MYRNode> episodeToDisplayAfterLogin() const override { return episodeAfterLogin; }
    void showError(const QString &key) override { calls << QStringLiteral("showError ") + key; }
};

// A playback handler that records what the details screen handed over
// ("play 1001 feature", "play 1001 preview", "loadAnalytics", "detailsClosed").
class RecordingPlayback : public MYRDetailsPlaybackHandler
{
public:
    QStringList calls;

    void play(MYRDetailsView *, const std::shared_ptr<MYRNode> &title, bool preview) override
    {
        calls << QStringLiteral("play %1 %2").arg(title ? title->nid() : QString(),
                                                  preview ? QStringLiteral("preview") : QStringLiteral("feature"));
    }
    void loadAnalytics(MYRDetailsView *) override { calls << QStringLiteral("loadAnalytics"); }
    void detailsClosed(MYRDetailsView *) override { calls << QStringLiteral("detailsClosed"); }
    void playNewVideo(MYRDetailsView *, const void *) override { calls << QStringLiteral("playNewVideo"); }
};

// The screens' bed plus the details screen's two seams, recorded.
class DetailsTestBed : public ScreensTestBed
{
public:
    bool setUp();
    void tearDown();

    // Signs the demo viewer in for real (a token the stand-in knows).
    bool signIn();
    // A details screen for `nid` (only its nid and title given, as the controller
    // does) in the window, with its Details panel loaded; nullptr on failure.
    MYRDetailsView *openDetails(const QString &nid, const QString &title = QStringLiteral("Title"));
    // Waits until the screen's Details panel has built the layout.
    static bool waitForLayout(MYRDetailsView *details);

    RecordingDetailsNavigator detailsNavigator;
    RecordingPlayback playback;
};
