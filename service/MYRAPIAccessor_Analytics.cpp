// The viewing-analytics calls of the service client: opening a session for a
// playback and sending its short and full updates.

#include "service/MYRAPIAccessor.h"

#include "platform/DeviceProfile.h"
#include "service/MYRAPICallType.h"
#include "service/MYRAnalyticsBody.h"
#include "service/MYRUser.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRAnalytics.h"

namespace {

// The code analyticsCompletion reports, in the call's own domain, when the reply decoded to no
// session record or its status is not the one the call expects.
constexpr int kUnexpectedStatus = 101;
// The status a start call expects. Both update calls expect kUpdateAccepted (2) instead, so a
// start reply with status 2 still fails with code 101.
constexpr int kSessionOpened = 1;
constexpr int kUpdateAccepted = 2;

// Completes an analytics call: the session record when the service's verdict
// is the expected one, code 101 in `domain` for another verdict, the call's
// error when it failed.
MYRAPICallCompletion analyticsCompletion(int expectedStatus, const char *domain, MYRAPIObjectCompletion completion)
{
    // Only the domain pointer is captured. The callers pass string literals, which live for the
    // whole program, so the pointer is still good when the reply arrives.
    return [expectedStatus, domain, completion](const std::shared_ptr<WJAPICall> &call) {
        // With no completion the reply is dropped unread, though the request was still sent.
        if (!completion)
            return;
        if (!call->success()) {
            completion(nullptr, call->error());
            return;
        }
        const auto session = call->data().objectAs<MYRAnalytics>();
        // A reply that holds no session record is handled like a wrong verdict: both give code 101
        // with an empty message.
        if (!session || session->status() != expectedStatus) {
            completion(nullptr, WJError(QString::fromLatin1(domain), kUnexpectedStatus, QString()));
            return;
        }
        completion(session, WJError());
    };
}

// An update's path parameters are the id text and token of the record a successful start returned,
// so updates need a started session.
QVariantMap updatePath(const MYRAnalytics &session)
{
    return {{QStringLiteral("id"), session.analyticsIdText()}, {QStringLiteral("token"), session.token()}};
}

} // namespace

void MYRAPIAccessor::startAnalyticsForNodeId(const QString &nodeId, const QString &mediaNid,
                                             MYRAPIObjectCompletion completion)
{
    const auto session = MYRUserAccessor::sharedInstance();
    const auto user = session ? session->user() : nullptr;
    // The viewer id is the user's uid only when the shared user accessor exists, reports logged in
    // and holds a user. A signed-out viewer sends viewerId "0".
    const QString viewerId = session && session->loggedIn() && user ? user->uid() : QStringLiteral("0");
    const QString type = orvio::DeviceProfile::current().isTablet() ? QStringLiteral("appleipad")
                                                                     : QStringLiteral("appleiphone");
    // The media nid goes in the path; the node id, device type and viewer id go as form fields.
    // The call never answers from cache.
    sharedInstance().postDataToAPIWithType(
        MYRCallAnalyticsStart, {{QStringLiteral("nid"), mediaNid}},
        {{QStringLiteral("extraNid"), nodeId}, {QStringLiteral("type"), type}, {QStringLiteral("viewerId"), viewerId}},
        &MYRAnalytics::staticClass(), /*tryCache*/ false, /*anonimous*/ false,
        analyticsCompletion(kSessionOpened, "MYRAPIAccessor->startAnalyticsForNodeId", completion));
}

void MYRAPIAccessor::shortUpdateToAnalytics(const std::shared_ptr<MYRAnalytics> &analytics,
                                            const QString &lastPlayState, int position,
                                            MYRAPIObjectCompletion completion)
{
    // A null session sends nothing and never calls the completion.
    if (!analytics)
        return;
    // The short body carries only the play state and position, under the single form field "JSON".
    sharedInstance().postDataToAPIWithType(
        MYRCallAnalyticsUpdate, updatePath(*analytics),
        {{QStringLiteral("JSON"), MYRAnalyticsBody::shortBody(lastPlayState, position)}},
        &MYRAnalytics::staticClass(), /*tryCache*/ false, /*anonimous*/ false,
        analyticsCompletion(kUpdateAccepted, "MYRAPIAccessor->shortUpdateToAnalytics", completion));
}

void MYRAPIAccessor::fullUpdateToAnalytics(const std::shared_ptr<MYRAnalytics> &analytics,
                                           const QString &lastPlayState, int position, int sleepCount,
                                           int seekCount, const QList<int> &histogram, const QJsonArray &events,
                                           MYRAPIObjectCompletion completion)
{
    // A null session sends nothing and never calls the completion.
    if (!analytics)
        return;
    // Unlike the short update, the full body also reads the session record itself, along with the
    // sleep and seek counts, the histogram and the events.
    sharedInstance().postDataToAPIWithType(
        MYRCallAnalyticsUpdate, updatePath(*analytics),
        {{QStringLiteral("JSON"), MYRAnalyticsBody::fullBody(*analytics, lastPlayState, position, sleepCount,
                                                               seekCount, histogram, events)}},
        &MYRAnalytics::staticClass(), /*tryCache*/ false, /*anonimous*/ false,
        analyticsCompletion(kUpdateAccepted, "MYRAPIAccessor->fullUpdateToAnalytics", completion));
}
