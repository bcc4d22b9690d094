#pragma once

// What the guide screens' tests share: the demo guide "7 Days of Calm", the
// viewer joining it at the stand-in, and a guide details screen opened as the
// controller opens it.
#include "ScreensTestBed.h"

#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "screens/MYRScreenNotifications.h"
#include "screens/guides/MYRGuideDayDetailsListView.h"
#include "screens/guides/MYRGuideDetailsView.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "toolkit/views/WJViewFactory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace GuideFixtures {

inline const QString kGuide = QStringLiteral("7001"); // "7 Days of Calm", 7 days, promoted
inline const QString kSessionGuidesPath = QStringLiteral("/api/user/guides");

// The tablet (1024 x 768) or the phone (568 x 320) profile.
inline orvio::DeviceProfile deviceProfile(bool phone)
{
    orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
    profile.setIdiom(phone ? orvio::DeviceProfile::Idiom::Phone : orvio::DeviceProfile::Idiom::Tablet);
    profile.setScreenSize(phone ? QSizeF(568, 320) : QSizeF(1024, 768));
    return profile;
}

// The rows of a test run once per profile: the column "phone", rows "tablet" and "phone".
inline void addProfileRows()
{
    QTest::addColumn<bool>("phone");
    QTest::newRow("tablet") << false;
    QTest::newRow("phone") << true;
}

// Reloads the session's guides and waits for "NOTIFICATION_REFRESH_GUIDES".
inline bool reloadSessionGuides()
{
    bool refreshed = false;
    QObject waiter;
    orvio::NotificationCenter::defaultCenter().addObserver(
        &waiter, QString::fromLatin1(MYRScreenNotifications::kRefreshGuides), nullptr,
        [&](const orvio::Notification &) { refreshed = true; });
    MYRUserAccessor::sharedInstance()->refreshGuides();
    return ScreensTestBed::waitFor([&] { return refreshed; });
}

// Joins `nid` at the service (the viewer signed in) and reloads the session's guides.
inline bool join(const QString &nid = kGuide)
{
    auto guide = std::make_shared<MYRGuide>();
    guide->setNid(nid);
    bool joined = false;
    bool done = false;
    MYRAPIAccessor::setOptInValue(true, false, guide, [&](bool success, const WJError &) {
        joined = success;
        done = true;
    });
    if (!ScreensTestBed::waitFor([&] { return done; }) || !joined)
        return false;
    return reloadSessionGuides();
}

// The session's guides as the service sends them once the viewer has done
// every day of `nid`: joined, with no current day left (order "0").
inline QByteArray completedGuidesReply(const QString &nid = kGuide)
{
    const QJsonObject guide{{QStringLiteral("nid"), nid},
                            {QStringLiteral("title"), QStringLiteral("7 Days of Calm")},
                            {QStringLiteral("total_days"), 7},
                            {QStringLiteral("current_day"), QJsonObject{{QStringLiteral("order"), QStringLiteral("0")}}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("guides"), QJsonArray{guide}}, {QStringLiteral("totalCount"), 1}})
        .toJson(QJsonDocument::Compact);
}

// Joins `nid` and has the session see it completed (the next guides reply says so).
inline bool joinCompleted(ScreensTestBed &bed, const QString &nid = kGuide)
{
    return join(nid) && bed.serve(kSessionGuidesPath, completedGuidesReply(nid), 1) && reloadSessionGuides();
}

// A guide details screen as the controller makes it: nid and flag set before it gets a parent.
inline MYRGuideDetailsView *open(QWidget *parent, const QString &nid = kGuide, bool currentDay = false)
{
    auto *view = WJView::viewFactory<MYRGuideDetailsView>();
    if (!view)
        return nullptr;
    view->setNid(nid);
    view->setShowCurrentGuideDayOnLoad(currentDay);
    view->setParent(parent);
    view->show();
    return view;
}

inline bool loaded(MYRGuideDetailsView *view)
{
    return ScreensTestBed::waitFor([view] { return view->guideStatus() != 0; });
}

inline bool dayShown(MYRGuideDetailsView *view, const QString &nid)
{
    return ScreensTestBed::waitFor([view, nid] {
        auto day = view->guideDayDetailsListView()->guideDay();
        return day && day->nid() == nid;
    });
}

} // namespace GuideFixtures
