/*
 * Serves a signed-in viewer's own data (profile, playlist, plays, votes, joined guides and their
 * days) and the media address of a title. All of it is kept per account in the shared AccountStore
 * and joined with CatalogueData records. Each /api/user handler first calls viewer(), which writes
 * the 403 itself, then reads the returned Account's state or changes it through store->withState.
 * Guide progress is a list of JoinedGuide entries, each with a 1-based current day and a set of
 * completed day ids, matched against the catalogue's days sorted by their order. The media route
 * decides access from media ids derived from title nids and picks the stream address.
 */
#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/routes/AccountRoutes.h"
#include "devservice/routes/AccountStore.h"
#include "devservice/routes/CatalogueData.h"
#include "devservice/routes/RouteHelpers.h"

#include <httplib.h>

#include <algorithm>

namespace orvio::devservice {

namespace {

using Account = AccountStore::Account;
using ViewerState = AccountStore::ViewerState;
using JoinedGuide = AccountStore::JoinedGuide;

// Where the HLS streams are served (MediaRoutes.cpp): the 180 s demo stream
// for the features, the short test stream for the previews.
constexpr const char *kFeatureStreamPath = "/media/demo/stream.m3u8";
constexpr const char *kPreviewStreamPath = "/media/hls/stream.m3u8";
// A feature with a runtime: the demo stream looped to it ("<prefix><seconds>s/stream.m3u8").
constexpr const char *kFeatureStreamsPrefix = "/media/demo/";

// The account a request is made for (Cookie or form field "idToken"); answers
// 403 and gives nothing when the token is missing, unknown or expired.
std::optional<Account> viewer(AccountStore &store, const RouteRequest &request, httplib::Response &response)
{
    // The 403 is already written when this gives nothing. Every caller must return at once then,
    // and never write a second reply.
    const auto account = store.accountForToken(route::sessionToken(request));
    if (!account)
        route::sendJson(response, QJsonObject{{"error", "not signed in"}}, 403);
    return account;
}

int queryInteger(const RouteRequest &request, const char *name, int fallback)
{
    // A missing, non-numeric or negative parameter gives the fallback; for example "p=-1" and
    // "p=x" both give a page of 0.
    if (!request.http.has_param(name))
        return fallback;
    bool ok = false;
    const int value = QString::fromStdString(request.http.get_param_value(name)).toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}

// The catalogue's record of a node, or a small made-up one for a node id the
// catalogue does not know (tests use such ids freely).
QJsonObject nodeRecord(const CatalogueData &catalogue, const QString &nid)
{
    // An empty record means the catalogue does not know the node. The made-up one gives nid "7"
    // the title "Title 7".
    const QJsonObject record = catalogue.node(nid);
    if (!record.isEmpty())
        return record;
    return QJsonObject{{"nid", nid}, {"type", "video"}, {"title", QStringLiteral("Title %1").arg(nid)}};
}

QString textOf(const QJsonValue &value)
{
    // Reads through QVariant so that a JSON number and a JSON string compare alike; for example 3
    // and "3" both give "3".
    return value.toVariant().toString();
}

// The days of a guide in day order; none for a guide the catalogue does not know.
QList<QJsonObject> guideDays(const CatalogueData &catalogue, const QString &guideNid)
{
    QList<QJsonObject> days;
    for (const QJsonValue &day : catalogue.guideDays(guideNid))
        days.append(day.toObject());
    // Days are sorted by numeric order, so 10 comes after 9. A missing order reads as 0 and sorts
    // first. std::sort is not stable, so days with equal orders may come in either sequence.
    std::sort(days.begin(), days.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return textOf(a.value("order")).toInt() < textOf(b.value("order")).toInt();
    });
    return days;
}

// Previews and free features play without a subscription. The catalogue gives
// a title's feature the media id 100000 + nid and its preview 200000 + nid.
bool isPreview(const CatalogueData &catalogue, const QString &mediaNid)
{
    // Example: media "200042" reads node "42". It is a preview only when that node's preview nid
    // is exactly "200042".
    const qint64 media = mediaNid.toLongLong();
    const QJsonObject preview = catalogue.node(QString::number(media - 200000)).value("preview").toObject();
    return !preview.isEmpty() && textOf(preview.value("nid")) == mediaNid;
}

// The runtime of a feature media (its title's or guide day's "feature"), 0 when unknown.
int featureSeconds(const CatalogueData &catalogue, const QString &mediaNid)
{
    // Uses the same scheme with 100000: media "100042" reads node 42's feature duration. It does
    // so only when the feature nid equals the media id, so a preview id gets 0.
    const QJsonObject feature =
        catalogue.node(QString::number(mediaNid.toLongLong() - 100000)).value("feature").toObject();
    return textOf(feature.value("nid")) == mediaNid ? textOf(feature.value("duration")).toInt() : 0;
}

bool isOpenMedia(const CatalogueData &catalogue, const QString &mediaNid)
{
    // A preview is open to anyone. Otherwise the feature must belong to its title and carry a true
    // "isFree", read through QVariant, so a number or text flag also counts.
    if (isPreview(catalogue, mediaNid))
        return true;
    const qint64 media = mediaNid.toLongLong();
    const QJsonObject feature = catalogue.node(QString::number(media - 100000)).value("feature").toObject();
    return textOf(feature.value("nid")) == mediaNid && feature.value("isFree").toVariant().toBool();
}

QJsonArray titlesOf(const CatalogueData &catalogue, const QStringList &nids, const ViewerState &state)
{
    QJsonArray titles;
    for (const QString &nid : nids) {
        QJsonObject title = nodeRecord(catalogue, nid);
        // Titles keep the order of nids, and unknown nids get made-up records. "featurePosition"
        // is added only when the viewer has a stored position for that nid.
        if (state.positions.contains(nid))
            title.insert("featurePosition", state.positions.value(nid));
        titles.append(title);
    }
    return titles;
}

JoinedGuide *joinedGuide(ViewerState &state, const QString &nid)
{
    const auto found = std::find_if(state.guides.begin(), state.guides.end(),
                                    [&nid](const JoinedGuide &guide) { return guide.nid == nid; });
    // Returns a pointer into state.guides. It stays valid only until that list is appended to or
    // removed from, so callers use it before changing the list.
    return found == state.guides.end() ? nullptr : &*found;
}

QJsonObject userGuideDay(const QJsonObject &day, const JoinedGuide &joined)
{
    // Every day is reported as published. "completed" is "1" only when the joined guide lists the
    // day's nid, so an empty JoinedGuide marks every day "0".
    const QString nid = day.value("nid").toVariant().toString();
    return QJsonObject{
        {"nid", nid},
        {"title", day.value("title")},
        {"order", day.value("order").toVariant().toString()},
        {"published", "1"},
        {"completed", joined.completedDays.contains(nid) ? "1" : "0"},
    };
}

// The guide of a day node, with the day's record.
std::optional<std::pair<QString, QJsonObject>>
dayOfJoinedGuides(const CatalogueData &catalogue, const ViewerState &state, const QString &dayNid)
{
    // Searches only the guides the viewer has joined, in join order. It returns the first guide
    // whose days contain the day nid, so a day of a guide not joined gives nothing.
    for (const JoinedGuide &joined : state.guides) {
        for (const QJsonObject &day : guideDays(catalogue, joined.nid)) {
            if (day.value("nid").toVariant().toString() == dayNid)
                return std::make_pair(joined.nid, day);
        }
    }
    return std::nullopt;
}

} // namespace

// The viewer's own data under "/api/user/..." and the media address under
// "/api/media/<nid>", kept per account in the account store.
void registerViewerDataRoutes(Router &router, const ServiceContext &context,
                              const std::shared_ptr<AccountStore> &store)
{
    // The catalogue is loaded once here, with the service's https address, and shared read-only by
    // the handlers through the captured pointer.
    const std::shared_ptr<const CatalogueData> catalogue =
        CatalogueData::load(context.dataDir, QString::fromStdString("https://" + context.authority()));
    // Stream addresses are built once and captured by value in the media route.
    const std::string featureStreamUrl = "https://" + context.authority() + kFeatureStreamPath;
    const std::string previewStreamUrl = "https://" + context.authority() + kPreviewStreamPath;
    const std::string featureStreamPrefix = "https://" + context.authority() + kFeatureStreamsPrefix;

    router.add("GET", "/api/user", [store](const RouteRequest &request, httplib::Response &response) {
        // Profile fields come straight from the account. When the token fails, viewer() has
        // already answered 403 and nothing more is sent.
        if (const auto account = viewer(*store, request, response))
            route::sendJson(response, QJsonObject{{"uid", account->uid},
                                                  {"username", account->username},
                                                  {"email", account->email},
                                                  {"country", account->country},
                                                  {"subscriptions", account->subscriptions},
                                                  {"roleIds", account->roleIds}});
    });

    router.add("GET", "/api/user/playlist",
               [store, catalogue](const RouteRequest &request, httplib::Response &response) {
                   const auto account = viewer(*store, request, response);
                   if (!account)
                       return;
                   // The playlist keeps the order set by the POST route below, most recently added
                   // first.
                   const QJsonArray titles = titlesOf(*catalogue, account->state.playlist, account->state);
                   route::sendJson(response, QJsonObject{{"titles", titles}, {"totalCount", titles.size()}});
               });

    router.add("POST", "/api/user/node/(\\d+)/playlist",
               [store](const RouteRequest &request, httplib::Response &response) {
                   const auto account = viewer(*store, request, response);
                   if (!account)
                       return;
                   const QString nid = route::capture(request, 1);
                   // Only the value "flag" adds the title. Any other value, or none, removes it.
                   const bool add = route::formValue(request, "flag_action") == QLatin1String("flag");
                   store->withState(account->uid, [&](ViewerState &state) {
                       // removeAll runs first, so adding a title already present moves it to the
                       // front instead of listing it twice.
                       state.playlist.removeAll(nid);
                       if (add)
                           state.playlist.prepend(nid);
                   });
                   route::sendJson(response, QJsonObject{{"success", true}});
               });

    router.add("GET", "/api/user/plays",
               [store, catalogue](const RouteRequest &request, httplib::Response &response) {
                   const auto account = viewer(*store, request, response);
                   if (!account)
                       return;
                   const QStringList plays = account->state.plays;
                   // Page p holds pp titles: p=2 with pp=10 gives plays 20 to 29. With no
                   // parameters, pp is all plays, so one page holds everything.
                   const int page = queryInteger(request, "p", 0);
                   const int perPage = queryInteger(request, "pp", int(plays.size()));
                   // The offset is computed as qsizetype so large page numbers cannot overflow
                   // int. pp=0 gives no titles, and a page past the end gives an empty list from
                   // mid().
                   const QStringList onPage =
                       perPage > 0 ? plays.mid(qsizetype(page) * perPage, perPage) : QStringList();
                   route::sendJson(response,
                                   QJsonObject{{"titles", titlesOf(*catalogue, onPage, account->state)},
                                               {"currentPage", page},
                                               {"totalCount", plays.size()}});
               });

    router.add("GET", "/api/user/node/(\\d+)",
               [store](const RouteRequest &request, httplib::Response &response) {
                   const auto account = viewer(*store, request, response);
                   if (!account)
                       return;
                   const QString nid = route::capture(request, 1);
                   QJsonObject reply{{"nid", nid}};
                   // The position is sent here as text through QString::number.
                   if (account->state.positions.contains(nid))
                       reply.insert("featurePosition", QString::number(account->state.positions.value(nid)));
                   route::sendJson(response, reply);
               });

    router.add("POST", "/api/user/node/(\\d+)/vote",
               [store](const RouteRequest &request, httplib::Response &response) {
                   const auto account = viewer(*store, request, response);
                   if (!account)
                       return;
                   const QString nid = route::capture(request, 1);
                   // The vote is clamped to 0..100: 150 gives 100, and a non-number gives 0. A
                   // second vote replaces the first. The reply reports this viewer's vote as the
                   // average with a count of 1.
                   const int vote = std::clamp(route::formValue(request, "vote").toInt(), 0, 100);
                   store->withState(account->uid, [&](ViewerState &state) { state.votes.insert(nid, vote); });
                   route::sendJson(response,
                                   QJsonObject{{"success", true},
                                               {"average", QJsonObject{{"value", QString::number(vote)}}},
                                               {"count", QJsonObject{{"value", "1"}}},
                                               {"user", QJsonObject{{"value", QString::number(vote)}}}});
               });

    router.add("GET", "/api/user/guides",
               [store, catalogue](const RouteRequest &request, httplib::Response &response) {
                   const auto account = viewer(*store, request, response);
                   if (!account)
                       return;
                   QJsonArray guides;
                   for (const JoinedGuide &joined : account->state.guides) {
                       // A joined guide is a light record: the guide's id, title and main
                       // picture with the viewer's progress, not the whole guide node.
                       const QJsonObject node = nodeRecord(*catalogue, joined.nid);
                       QJsonObject guide;
                       // Only these four keys are copied, and each only when the node has it.
                       for (const char *key : {"nid", "title", "guide_main_image", "total_days"}) {
                           if (node.contains(QLatin1String(key)))
                               guide.insert(QLatin1String(key), node.value(QLatin1String(key)));
                       }
                       const QList<QJsonObject> days = guideDays(*catalogue, joined.nid);
                       // When the node gives no total_days, the number of catalogue days is used
                       // instead, which is 0 for an unknown guide.
                       if (!guide.contains("total_days"))
                           guide.insert("total_days", int(days.size()));
                       // currentDay is 1-based into the sorted days, so 3 picks days.at(2). Out of
                       // range, for example in a guide with no days, the current day is reported
                       // with order "0".
                       if (joined.currentDay >= 1 && joined.currentDay <= days.size())
                           guide.insert("current_day", userGuideDay(days.at(joined.currentDay - 1), joined));
                       else
                           guide.insert("current_day", QJsonObject{{"order", "0"}});
                       guides.append(guide);
                   }
                   route::sendJson(response, QJsonObject{{"guides", guides}, {"totalCount", guides.size()}});
               });

    router.add("POST", "/api/user/guide/(\\d+)/optin/([^/]*)",
               [store](const RouteRequest &request, httplib::Response &response) {
                   const auto account = viewer(*store, request, response);
                   if (!account)
                       return;
                   const QString nid = route::capture(request, 1);
                   const bool join = route::formValue(request, "flag_action") == QLatin1String("flag");
                   // The second capture "reset" restarts a guide already joined. Any other text,
                   // even empty, keeps its progress.
                   const bool restart = route::capture(request, 2) == QLatin1String("reset");
                   store->withState(account->uid, [&](ViewerState &state) {
                       JoinedGuide *joined = joinedGuide(state, nid);
                       // Leaving removes every entry with this nid. Joining adds an entry at day 1
                       // only when none exists, so joining twice keeps progress unless a restart
                       // is asked for.
                       if (!join) {
                           state.guides.removeIf(
                               [&nid](const JoinedGuide &guide) { return guide.nid == nid; });
                       } else if (!joined) {
                           state.guides.append(JoinedGuide{nid, 1, {}});
                       } else if (restart) {
                           *joined = JoinedGuide{nid, 1, {}};
                       }
                   });
                   route::sendJson(response, QJsonObject{{"success", true}});
               });

    router.add(
        "POST", "/api/user/guide/(\\d+)",
        [store, catalogue](const RouteRequest &request, httplib::Response &response) {
            const auto account = viewer(*store, request, response);
            if (!account)
                return;
            const QString nid = route::capture(request, 1);
            // A copy, because joinedGuide takes a mutable state. Nothing is written back, so this
            // route only reads.
            ViewerState state = account->state;
            const JoinedGuide *joined = joinedGuide(state, nid);
            QJsonArray days;
            for (const QJsonObject &day : guideDays(*catalogue, nid))
                days.append(userGuideDay(day, joined ? *joined : JoinedGuide{}));
            route::sendJson(response, QJsonObject{{"optedin", joined != nullptr}, {"guide_days", days}});
        });

    router.add("POST", "/api/user/guideday/(\\d+)/complete",
               [store, catalogue](const RouteRequest &request, httplib::Response &response) {
                   const auto account = viewer(*store, request, response);
                   if (!account)
                       return;
                   const QString dayNid = route::capture(request, 1);
                   // The day must belong to a guide the viewer has joined. Otherwise the reply is
                   // 404 and nothing changes.
                   const auto day = dayOfJoinedGuides(*catalogue, account->state, dayNid);
                   if (!day) {
                       route::sendJson(response, QJsonObject{{"error", "not a day of a joined guide"}}, 404);
                       return;
                   }
                   const bool complete = route::formValue(request, "flag_action") == QLatin1String("flag");
                   // total, the number of days in that guide, caps how far the current day can
                   // advance below.
                   const int total = int(guideDays(*catalogue, day->first).size());
                   store->withState(account->uid, [&](ViewerState &state) {
                       // The guide is looked up again in the state withState passes, because the
                       // earlier check used the account's copy. If the guide is gone, nothing
                       // changes.
                       JoinedGuide *joined = joinedGuide(state, day->first);
                       if (!joined)
                           return;
                       if (complete)
                           joined->completedDays.insert(dayNid);
                       else
                           joined->completedDays.remove(dayNid);
                       const int order = day->second.value("order").toVariant().toString().toInt();
                       // Completing the current day advances it by one, except on the last day.
                       // With 5 days, completing day 3 while day 3 is current moves to 4, and
                       // completing day 5 stays at 5. Completing any other day, or uncompleting a
                       // day, never moves it.
                       if (complete && order == joined->currentDay && order < total)
                           joined->currentDay = order + 1;
                   });
                   route::sendJson(response, QJsonObject{{"success", true}});
               });

    // The media address: a preview or a free feature for anyone; any other
    // feature for a signed-in subscriber. The service refuses with a JSON array.
    router.add("GET", "/api/media/(\\d+)",
               [store, catalogue, featureStreamUrl, featureStreamPrefix,
                previewStreamUrl](const RouteRequest &request, httplib::Response &response) {
                   const QString nid = route::capture(request, 1);
                   // viewer() is not used here because open media need no token; a missing or
                   // expired token just gives no account.
                   const auto account = store->accountForToken(route::sessionToken(request));
                   // Any account with a non-empty subscription list may play every feature.
                   const bool allowed =
                       isOpenMedia(*catalogue, nid) || (account && !account->subscriptions.isEmpty());
                   if (!allowed) {
                       // A refusal here is an empty JSON array with status 200, not an error
                       // object.
                       route::sendJson(response, QJsonArray());
                       return;
                   }
                   // A feature plays the demo stream as long as its runtime (up to 24 h).
                   const int seconds = featureSeconds(*catalogue, nid);
                   std::string streamUrl = isPreview(*catalogue, nid) ? previewStreamUrl : featureStreamUrl;
                   // Example: a feature of 5400 s gets "<prefix>5400s/stream.m3u8", within the
                   // five digits the media route accepts. A runtime of 0 or above 86400 keeps the
                   // fixed feature path, and a preview always gets the preview stream.
                   if (!isPreview(*catalogue, nid) && seconds > 0 && seconds <= 86400)
                       streamUrl = featureStreamPrefix + std::to_string(seconds) + "s/stream.m3u8";
                   route::sendJson(
                       response,
                       QJsonObject{{"nid", nid},
                                   {"mediaUrls", QJsonObject{{"bcHLS", QString::fromStdString(streamUrl)}}}});
               });
}

} // namespace orvio::devservice
