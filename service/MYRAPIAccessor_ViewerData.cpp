// The viewer's data calls of the service client: the playlist, the recently
// watched titles, the joined guides and the viewer's days of a guide, joining
// a guide and completing a day (both reported to the product analytics),
// votes, the watched position, the media address and the account record.

#include "service/MYRAPIAccessor.h"

#include "platform/services/Services.h"
#include "service/MYRAPICallType.h"
#include "service/MYRListReading.h"
#include "service/MYRSessionHooks.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRNodeFivestar.h"
#include "service/model/MYRUserGuide.h"
#include "service/model/MYRUserGuideDay.h"
#include "service/model/MYRValueReading.h"
#include "toolkit/WJJsonText.h"
#include "toolkit/WJStringAdditions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace {

// Parameter names shared by the calls below: "nid" goes in the path map that fills a call's [nid]
// segment, while "flag_action" and "idToken" go in the posted body map.
const QString kNid = QStringLiteral("nid");
const QString kFlagAction = QStringLiteral("flag_action");
const QString kIdToken = QStringLiteral("idToken");

// Turns the boolean into the service's "flag" or "unflag" action, used by the playlist, opt-in and
// day-complete posts.
QString flagAction(bool flag)
{
    return flag ? QStringLiteral("flag") : QStringLiteral("unflag");
}

// An error in the accessor's media URL domain with the given code and an empty message;
// getMediaURLForId uses 101 and 102.
WJError mediaURLError(int code)
{
    return WJError(QString::fromLatin1(MYRAPIAccessor::kMediaURLErrorDomain), code, QString());
}

// Reads a list call's reply: the built list, the page (from "currentPage"
// when the call pages) and "totalCount". A failed request has no reply: an
// empty list, 0 and 0 with the request's error. The list is built as the
// reply is decoded (the list reading given to loadListFromAPIWithType).
MYRAPICallCompletion listCompletion(const QString &key, const WJClass &elementClass, bool paged,
                                    MYRAPIListCompletion completion)
{
    // Does nothing without a completion; for an unpaged call the page handed on is 0 even when the
    // reply carries a currentPage.
    return [key, &elementClass, paged, completion](const std::shared_ptr<WJAPICall> &call) {
        if (!completion)
            return;
        const WJResult reply = call->success() ? call->data() : WJResult();
        completion(MYRListReading::builtList(reply, key, elementClass),
                   paged ? MYRListReading::integerValue(reply.value(QStringLiteral("currentPage"))) : 0,
                   MYRListReading::integerValue(reply.value(QStringLiteral("totalCount"))), call->error());
    };
}

// Starts a list call with the token: the list under `key` built into
// `elementClass` as the reply is decoded, then read by listCompletion.
void loadList(int type, const QVariantMap &params, bool tryCache, const QString &key, const WJClass &elementClass,
              bool paged, MYRAPIListCompletion completion)
{
    // Each list call here goes out with the session token (anonimous false); only the cache
    // choice, key, element class and paging differ from call to call.
    MYRAPIAccessor::sharedInstance().loadListFromAPIWithType(
        type, params, WJListReading{key, &elementClass}, tryCache, /*anonimous*/ false,
        listCompletion(key, elementClass, paged, std::move(completion)));
}

// Reduces a finished call to its success flag and error, for writes whose reply body is not read.
MYRAPICallCompletion resultCompletion(MYRAPIResultCompletion completion)
{
    return [completion](const std::shared_ptr<WJAPICall> &call) {
        if (completion)
            completion(call->success(), call->error());
    };
}

// The text of a record property, or "" when it is missing.
QString textOrEmpty(const QString &text)
{
    // A null text becomes an empty but non-null string, so the analytics property goes in as text
    // either way.
    return text.isEmpty() ? QStringLiteral("") : text;
}

void logProductEvent(const QString &name, const QVariantMap &properties)
{
    // When no product analytics client is available the event is dropped without notice.
    if (const auto analytics = orvio::Services::productAnalyticsClient())
        analytics->logEvent(name, properties);
}

} // namespace

void MYRAPIAccessor::getPlaylistWithCompletion(MYRAPIListCompletion completion)
{
    // Reads the "titles" list as MYRNode objects, asking the caches first; unpaged, so the page
    // passed on is 0.
    loadList(MYRCallPlaylist, QVariantMap(), /*tryCache*/ true, QStringLiteral("titles"), MYRNode::staticClass(),
             false, std::move(completion));
}

void MYRAPIAccessor::getRecentlyWatchedItemsAtPage(const QString &page, const QString &numberOfItems,
                                                   MYRAPIListCompletion completion)
{
    // A null page picks the unpaged call with no parameters; any non-null page, even an empty one,
    // picks the paged call with page and numberOfItems. Both read currentPage, since paged is
    // passed as true either way.
    const bool paged = !page.isNull();
    const QVariantMap params =
        paged ? QVariantMap{{QStringLiteral("page"), page}, {QStringLiteral("numberOfItems"), numberOfItems}}
              : QVariantMap();
    loadList(paged ? MYRCallRecentlyWatchedPaged : MYRCallRecentlyWatched, params, /*tryCache*/ true,
             QStringLiteral("titles"), MYRNode::staticClass(), true, std::move(completion));
}

void MYRAPIAccessor::setFlagValue(bool flag, const QString &nodeId, MYRAPIResultCompletion completion)
{
    // The node id fills the path and the flag action goes in the body; no element class is given,
    // so only success and error come back.
    sharedInstance().postDataToAPIWithType(MYRCallPlaylistFlag, {{kNid, nodeId}},
                                           {{kFlagAction, flagAction(flag)}}, nullptr, /*tryCache*/ false,
                                           /*anonimous*/ false, resultCompletion(std::move(completion)));
}

void MYRAPIAccessor::getUserGuidesWithCompletion(MYRAPIListCompletion completion)
{
    // Reads "guides" as MYRUserGuide objects without asking the caches first; unpaged.
    loadList(MYRCallUserGuides, QVariantMap(), /*tryCache*/ false, QStringLiteral("guides"),
             MYRUserGuide::staticClass(), false, std::move(completion));
}

void MYRAPIAccessor::getUserGuideDaysForGuideWithNodeId(const QString &nodeId,
                                                        MYRUserGuideDaysCompletion completion)
{
    // Without trailing white space (newlines too); an id with nothing else is no id.
    const QString trimmed = WJStringAdditions::stringByTrimmingTrailingWhitespaceAndNewline(nodeId);
    // An id of only white space, e.g. " \n", trims to empty and completes at once with no days,
    // not opted in, and the accessor's error.
    if (trimmed.isEmpty()) {
        if (completion)
            completion({}, false, MYRListReading::accessorError());
        return;
    }
    const QString token = MYRSessionHooks::idToken();
    // Without a token nothing is sent: the completion gets no days, false and a null error, unlike
    // the accessor error of a bad id.
    if (token.isNull()) {
        if (completion)
            completion({}, false, WJError());
        return;
    }
    sharedInstance().postDataToAPIWithType(
        MYRCallUserGuide, {{kNid, trimmed}}, {{kIdToken, token}}, nullptr, /*tryCache*/ false,
        /*anonimous*/ false, [completion](const std::shared_ptr<WJAPICall> &call) {
            if (!completion)
                return;
            // A failed post reports the accessor's error rather than the call's own.
            if (!call->success()) {
                completion({}, false, MYRListReading::accessorError());
                return;
            }
            const QJsonObject reply = call->data().dictionary();
            // The opt-in state is read through its text form and then as a flag.
            const QJsonValue optedIn = reply.value(QStringLiteral("optedin"));
            const QList<std::shared_ptr<MYRUserGuideDay>> days =
                MYRListReading::builtList(reply, QStringLiteral("guide_days"), MYRUserGuideDay::staticClass())
                    .objectsAs<MYRUserGuideDay>();
            // The call's error is passed along even on success.
            completion(days, WJJsonText::flag(WJJsonText::text(optedIn)), call->error());
        });
}

void MYRAPIAccessor::setOptInValue(bool flag, bool reset, const std::shared_ptr<MYRGuide> &guide,
                                   MYRAPIResultCompletion completion)
{
    const QString token = MYRSessionHooks::idToken();
    // A missing guide or token completes with false and a null error before anything is logged or
    // sent.
    if (!guide || token.isNull()) {
        if (completion)
            completion(false, WJError());
        return;
    }
    // Logged before the post, so the event is recorded whether or not the request succeeds;
    // FirstTime is 0 for a reset and 1 otherwise.
    logProductEvent(QStringLiteral("Guide.Subscribe"),
                    {{QStringLiteral("FirstTime"), reset ? 0 : 1},
                     {QStringLiteral("GuideName"), textOrEmpty(guide->title())}});
    QVariantMap path{{kNid, guide->nid()}};
    // The [reset] entry of the path map is set to "reset" only for a reset.
    if (reset)
        path.insert(QStringLiteral("reset"), QStringLiteral("reset"));
    // Unlike the calls above this one goes out with anonimous true, matching its Entry::Open table
    // row; the token travels in the body instead.
    sharedInstance().postDataToAPIWithType(
        MYRCallGuideOptIn, path, {{kFlagAction, flagAction(flag)}, {kIdToken, token}}, nullptr,
        /*tryCache*/ false, /*anonimous*/ true, resultCompletion(std::move(completion)));
}

void MYRAPIAccessor::setCompletedValue(bool flag, const std::shared_ptr<MYRGuideDay> &guideDay,
                                       MYRAPIResultCompletion completion)
{
    const QString token = MYRSessionHooks::idToken();
    // As with opting in, a missing day or token completes with false and a null error, with
    // nothing logged or sent.
    if (!guideDay || token.isNull()) {
        if (completion)
            completion(false, WJError());
        return;
    }
    const std::shared_ptr<MYRGuide> guide = guideDay->parent_guide();
    // Properties shared by the day and guide events; with no parent guide the GuideName is empty.
    const QVariantMap dayProperties{
        {QStringLiteral("GuideDayNumber"), textOrEmpty(guideDay->order())},
        {QStringLiteral("GuideName"), textOrEmpty(guide ? guide->title() : QString())},
    };
    QVariantMap dayEvent = dayProperties;
    dayEvent.insert(QStringLiteral("Complete"), flag);
    logProductEvent(QStringLiteral("GuideDay.Complete"), dayEvent);
    // The last day of a known guide completes the guide.
    if (flag && guide && MYRValueReading::intValue(guideDay->order()) == guide->total_days()) {
        QVariantMap guideEvent = dayProperties;
        guideEvent.insert(QStringLiteral("Complete"), true);
        logProductEvent(QStringLiteral("Guide.Complete"), guideEvent);
    }
    // Posted only after the events are logged, with the token in the body and anonimous true.
    sharedInstance().postDataToAPIWithType(MYRCallGuideDayComplete, {{kNid, guideDay->nid()}},
                                           {{kFlagAction, flagAction(flag)}, {kIdToken, token}}, nullptr,
                                           /*tryCache*/ false, /*anonimous*/ true,
                                           resultCompletion(std::move(completion)));
}

// Posts the vote as text, e.g. 4 stars as "80", and has the reply built as an MYRNodeFivestar.
void MYRAPIAccessor::rateTitleWithStars(int stars, const QString &nodeId, MYRAPIObjectCompletion completion)
{
    // The service's scale is percent: one star is 20.
    sharedInstance().postDataToAPIWithType(
        MYRCallVote, {{kNid, nodeId}}, {{QStringLiteral("vote"), QString::number(stars * 20)}},
        &MYRNodeFivestar::staticClass(), /*tryCache*/ false, /*anonimous*/ false,
        [completion](const std::shared_ptr<WJAPICall> &call) {
            if (!completion)
                return;
            // Any error ends with nullptr and that error, whatever data came back.
            if (!call->error().isNull()) {
                completion(nullptr, call->error());
                return;
            }
            const auto rating = call->data().objectAs<MYRNodeFivestar>();
            // A reply that is not an MYRNodeFivestar, or one whose success is false, completes
            // with nullptr and a null error.
            completion(rating && rating->success() ? rating : nullptr, WJError());
        });
}

void MYRAPIAccessor::getWatchedTimeForNode(const QString &nodeId, MYRAPIValueCompletion completion)
{
    // An empty id completes at once with -1 and the accessor's error.
    if (nodeId.isEmpty()) {
        if (completion)
            completion(-1.0, MYRListReading::accessorError());
        return;
    }
    sharedInstance().loadDataFromAPIWithType(
        MYRCallUserNode, {{kNid, nodeId}}, nullptr, [completion](const std::shared_ptr<WJAPICall> &call) {
            if (!completion)
                return;
            // The position is accepted as a JSON string or number, e.g. "125.5" or 125.5, and read
            // as a float through its text; otherwise -1 goes with the call's error, which is null
            // when the call succeeded but lacked the field.
            const QJsonValue position = call->data().dictionary().value(QStringLiteral("featurePosition"));
            if (call->success() && (position.isString() || position.isDouble()))
                completion(MYRValueReading::floatValue(WJJsonText::text(position)), WJError());
            else
                completion(-1.0, call->error());
        });
}

void MYRAPIAccessor::getMediaURLForId(const QString &mediaNodeId, MYRAPIMediaURLCompletion completion)
{
    // An empty id gives 102 at once, with no request.
    if (mediaNodeId.isEmpty()) {
        if (completion)
            completion(QString(), mediaURLError(102));
        return;
    }
    sharedInstance().loadDataFromAPIWithType(
        MYRCallMedia, {{kNid, mediaNodeId}}, nullptr, [completion](const std::shared_ptr<WJAPICall> &call) {
            if (!completion)
                return;
            const WJResult &reply = call->data();
            // A failed call or an empty reply gives 102.
            if (!call->success() || reply.kind() == WJResult::Kind::Nothing) {
                completion(QString(), mediaURLError(102));
                return;
            }
            if (reply.isArray()) { // the service's refusal
                completion(QString(), mediaURLError(101));
                return;
            }
            // A missing or non-object mediaUrls yields an empty object here, so the stream read
            // from it is undefined.
            const QJsonValue stream = reply.dictionary()
                                          .value(QStringLiteral("mediaUrls"))
                                          .toObject()
                                          .value(QStringLiteral("bcHLS"));
            // Only an explicit JSON null matches; a missing key gives an undefined value, not a
            // null one, so it falls through to the check below and gives 101.
            if (stream.isNull()) {
                completion(QString(), mediaURLError(102));
                return;
            }
            const QString address = stream.toString();
            // A number, object or empty string gives 101.
            if (!stream.isString() || address.isEmpty()) {
                completion(QString(), mediaURLError(101));
                return;
            }
            // Only web addresses are played; anything else is no address at all.
            const QString scheme = QUrl(address).scheme();
            if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
                completion(QString(), mediaURLError(102));
                return;
            }
            completion(address, WJError());
        });
}

void MYRAPIAccessor::getUserInfoWithCompletion(MYRAPIReplyCompletion completion)
{
    // Passes the reply and error through as they are, without building a model object.
    sharedInstance().loadDataFromAPIWithType(MYRCallUser, QVariantMap(), nullptr,
                                             [completion](const std::shared_ptr<WJAPICall> &call) {
                                                 if (completion)
                                                     completion(call->data(), call->error());
                                             });
}
