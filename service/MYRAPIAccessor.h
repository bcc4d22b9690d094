#pragma once

#include "service/MYRAPICompletions.h"
#include "service/MYRViewerDataCompletions.h"
#include "toolkit/WJAPICall.h"
#include "toolkit/WJFileData.h"
#include "toolkit/WJResult.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class MYRAnalytics;
class MYRCategory;
class MYRGuide;
class MYRGuideDay;
class MYRNode;

// The single client of the service's REST API (sharedInstance()).
//
// Core: the endpoint list read at start-up gives the API root, from which the
// content root and the sign-in root are made (both "https:"); the call table
// (MYRCallTable) gives each call type its path template, root and cache
// lifetime; the request pipeline turns a call type and its parameters into a
// WJAPICall, answers it from the memory and disk caches when allowed or sends
// it through WJURLLoader, completes it once, and then stores a successful
// reply for the type's lifetime in whole minutes.
//
// The call families are class operations taking a completion. All of them
// are called on the main thread, and complete there exactly once; a reply
// found in the caches completes before the operation returns. See
// service/README.md.
class MYRAPIAccessor
{
public:
    // The domain and code of the call families' own failures.
    static constexpr const char *kAccessorErrorDomain = "WJAPIAccessor";
    static constexpr int kAccessorErrorCode = 102;
    // A POST refused because the endpoint list has not loaded.
    static constexpr const char *kPipelineErrorDomain = "MYRAPIAccessor";
    static constexpr int kErrorEndpointListNotLoaded = 103;

    static MYRAPIAccessor &sharedInstance();
    MYRAPIAccessor(const MYRAPIAccessor &) = delete;
    MYRAPIAccessor &operator=(const MYRAPIAccessor &) = delete;

    // --- Stored properties ---
    // Number of call records made so far: the newest record's serial number.
    quint32 callCount() const { return m_callCount; }
    void setCallCount(quint32 value) { m_callCount = value; }
    // Nothing uses it.
    int loginRetries() const { return m_loginRetries; }
    void setLoginRetries(int value) { m_loginRetries = value; }
    // The call records in flight, under their serial number; a record leaves
    // once it has completed.
    QHash<QString, std::shared_ptr<WJAPICall>> callStore() const;
    void setCallStore(const QHash<QString, std::shared_ptr<WJAPICall>> &store);
    // Call type → template: the full URL for the sign-in types once the roots
    // are known, the path for the others.
    QHash<int, QString> URLs() const { return m_URLs; }
    void setURLs(const QHash<int, QString> &urls) { m_URLs = urls; }
    // Call type → lifetime in seconds; -1 = never stored.
    QHash<int, int> cacheTimes() const { return m_cacheTimes; }
    void setCacheTimes(const QHash<int, int> &times) { m_cacheTimes = times; }
    // "https:<API root>/": the root of every call but the sign-in family.
    QString WEB_SERVICE_ROOT() const { return m_webServiceRoot; }
    void setWEB_SERVICE_ROOT(const QString &root) { m_webServiceRoot = root; }
    // "https:<API root>/": the root of the sign-in family.
    QString SECURE_WEB_SERVICE_ROOT() const { return m_secureWebServiceRoot; }
    void setSECURE_WEB_SERVICE_ROOT(const QString &root) { m_secureWebServiceRoot = root; }
    // Set once the endpoint list has loaded and the table has been rebuilt with the roots.
    bool hasDefinedURLS() const { return m_hasDefinedURLS.load(); }
    void setHasDefinedURLS(bool defined) { m_hasDefinedURLS.store(defined); }

    // --- Endpoint list and roots ---
    // Where the endpoint list is read from (the app's --endpoints-url, or the
    // address it was built with). An https address.
    static void setEndpointListURL(const QUrl &url);
    static QUrl endpointListURL();
    // Reads the endpoint list. When it has "apps" → "appleiphone" →
    // "coreapi" as a text "//host/path": both roots are set from it, the
    // table is rebuilt, hasDefinedURLS is set and the completion gets true.
    // Otherwise (no reply, a failure, a missing or malformed key) it gets
    // false and nothing changes. Not retried.
    static void initializeURLSWithCompletion(std::function<void(bool loaded)> completion);
    // Sends the request for the endpoint list now, while the application
    // still builds its window: the next initializeURLSWithCompletion takes
    // this request's answer (waiting for it if it has not come yet) instead
    // of sending another. GUI thread.
    static void readEndpointListAhead();

    // Rebuilds URLs with the current sign-in root.
    void defineURLs();
    // Builds cacheTimes from the call table.
    void defineCacheTimes();
    // No call type has a fixed URL: false and a null QString for every type.
    bool callIsHardCodedForType(int type) const;
    QString hardCodedURLForType(int type) const;
    // The URL of a call type with its parameters filled in (see MYRURLTemplate).
    QString urlForType(int type, const QVariantMap &params) const;

    // --- Direct JSON calls (the second HTTP client, MYRJSONClient) ---
    static void getURL(const QString &url, MYRAPIJSONCompletion completion);
    static void postURL(const QString &url, MYRAPIJSONCompletion completion);
    // POST to urlForEndpoint(path).
    static void callEndpoint(const QString &path, MYRAPIJSONCompletion completion);
    // rootURL() followed by `path`.
    static QString urlForEndpoint(const QString &path);
    // The sign-in root.
    static QString rootURL();
    void getRequestToURL(const QString &url, const QVariantMap &parameters, MYRAPIJSONCompletion completion);
    void postRequestToURL(const QString &url, const QVariantMap &parameters, MYRAPIJSONCompletion completion);

    // --- Entries of the request pipeline ---
    // GET, caches asked first, with the session token while signed in.
    void loadDataFromAPIWithType(int type, const QVariantMap &params, WJResponseClass responseClass,
                                 MYRAPICallCompletion completion);
    // GET, caches asked first, never with the token.
    void loadDataAnonimousFromAPIWithType(int type, const QVariantMap &params, WJResponseClass responseClass,
                                          MYRAPICallCompletion completion);
    // GET with both flags given. The parameters fill the bracketed names; a
    // filled URL ending in "/" loses that one "/".
    void loadDataFromAPIWithType(int type, const QVariantMap &params, WJResponseClass responseClass,
                                 bool tryCache, bool anonimous, MYRAPICallCompletion completion);
    // A list call's GET: as the entries above without a
    // response class, its reply's list read into objects as the reply is
    // decoded (`reading`, see WJListReply), off the GUI thread.
    void loadListFromAPIWithType(int type, const QVariantMap &params, const WJListReading &reading,
                                 bool tryCache, bool anonimous, MYRAPICallCompletion completion);
    // POST: `urlParams` fill the bracketed names, `params` are the form fields.
    // Before the endpoint list has loaded nothing is sent and the completion
    // gets kErrorEndpointListNotLoaded (on a later turn of the event loop).
    void postDataToAPIWithType(int type, const QVariantMap &urlParams, const QVariantMap &params,
                               WJResponseClass responseClass, bool tryCache, bool anonimous,
                               MYRAPICallCompletion completion);
    // The same with an optional file part (no file: a null WJFileData).
    void postDataToAPIWithType(int type, const QVariantMap &urlParams, const QVariantMap &params,
                               WJResponseClass responseClass, bool tryCache, bool anonimous,
                               const WJFileData &fileData, const QString &fileName,
                               const QString &fileContentType, const QString &fileKey,
                               MYRAPICallCompletion completion);

    // --- Cache purges ---
    // Clears the memory cache and the disk cache.
    void freeUpMemory();
    // Removes the reply of one call (type and parameters) from both caches.
    void clearCacheforType(int type, const QVariantMap &params);
    // Removes the cached replies whose URL contains `keyword` from both
    // caches; when the memory cache holds none, the whole disk cache instead.
    void clearCacheForKeyword(const QString &keyword);

    // --- Pipeline internals ---
    // A new call record with the next serial number, kept in callStore.
    std::shared_ptr<WJAPICall> createCallObj(int type, const QVariantMap &params, const QString &url,
                                             WJResponseClass responseClass);
    // Answers from the caches (completing at once) or sends through the loader.
    void requestDataWithCall(const std::shared_ptr<WJAPICall> &call, MYRAPICallCompletion completion);
    // Finishes a sent call: fills the record, completes it, stores a
    // successful reply for the type's lifetime and drops the record.
    void requestLoadedWithCall(const std::shared_ptr<WJAPICall> &call, const WJResult &data, int statusCode,
                               const QString &responseString, const WJError &error,
                               const MYRAPICallCompletion &completion);

    // --- System search ---
    // Publishes a title (with its description and 158x204 cover) when it has
    // a nid, a title, a description and that cover; otherwise nothing.
    static void createDeepLinkForNode(const std::shared_ptr<MYRNode> &node);
    // Publishes a category with its title; the link carries its id as "uid"
    // and as "nid".
    static void createDeepLinkForCategory(const std::shared_ptr<MYRCategory> &category);

    // --- Catalogue reads ---
    // Page arguments are texts ("0", "30"); a null QString is "no page".
    static void getPillarsWithCompletion(MYRAPIListCompletion completion);
    static void getVocabularyWithVocabularyId(const QString &vocabularyId, const QString &termId,
                                              const QString &currentPage, const QString &resultsPerPage,
                                              MYRAPIListCompletion completion);
    static void getCarrouselItemsWithCompletion(MYRAPIListCompletion completion);
    static void getItemsFromCategoryId(const QString &categoryId, const QString &page, const QString &numberOfItems,
                                       MYRAPIListCompletion completion);
    static void getRecentlyAddedItemsAtPage(const QString &page, const QString &numberOfItems,
                                            MYRAPIListCompletion completion);
    static void getFeaturedItemsAtPage(const QString &page, const QString &numberOfItems,
                                       MYRAPIListCompletion completion);
    static void getMostPopularItemsAtPage(const QString &page, const QString &numberOfItems,
                                          MYRAPIListCompletion completion);
    static void getItemsBySeriesId(const QString &seriesId, const QString &page, MYRAPIListCompletion completion);
    static void getItemsSimilarToItemWithId(const QString &itemId, MYRAPIListCompletion completion);
    static void getFacetValuesWithId(const QString &facetId, MYRAPIListCompletion completion);
    // `filters`: values are maps with "key" and "value", applied in the map's key order.
    static void getItemsFromCategoryName(const QString &categoryName, const QVariantMap &filters,
                                         const QString &page, const QString &numberOfItems,
                                         MYRAPIListCompletion completion);
    static void searchWithTerm(const QString &term, const QString &page, const QString &numberOfItems,
                               MYRAPIListCompletion completion);
    // Reports a search; expects no answer.
    static void logSearchedTerm(const QString &term);
    // The featured topic of a category (an MYRTopic).
    static void getTopicsWithTermId(const QString &termId, MYRAPIObjectCompletion completion);
    static void getItemsForTopicWitNid(const QString &nid, const QString &page, const QString &numberOfItems,
                                       MYRAPIListCompletion completion);
    // The guides of the guide category "26706".
    static void getGuidesWithCompletion(MYRAPIListCompletion completion);
    static void getGuidesWithTermId(const QString &termId, MYRAPIListCompletion completion);
    static void getGuideDaysForGuideWithNodeId(const QString &nodeId, MYRAPIListCompletion completion);
    static void getNodeWithNodeId(const QString &nodeId, MYRAPIObjectCompletion completion);
    static void getGuideWithNodeId(const QString &nodeId, MYRAPIObjectCompletion completion);
    static void getGuideDayWithNodeId(const QString &nodeId, MYRAPIObjectCompletion completion);
    // Drops the cached home rows (featured, recently watched while signed in,
    // the home category, most popular, recently added).
    static void clearHomeCache();
    // Drops every cached reply of the title reads whose URL holds the node id.
    static void clearDetailCacheForNodeWithId(const QString &nodeId);

    // --- Sign-in calls (MYRAPIAccessor_SignIn.cpp) ---
    // POSTs on the sign-in root, never from the caches, never with the token
    // as a cookie. Each completes with the decoded reply (MYRLoginAPIResponse,
    // MYRSignUpAPIResponse or MYRResetPasswordResponse, whatever its own
    // "success" says), or with nothing and kAccessorErrorDomain /
    // kAccessorErrorCode when the call failed in any way.
    static void loginWithUsername(const QString &username, const QString &password,
                                  MYRAPIObjectCompletion completion);
    static void md5LoginWithUID(const QString &uid, const QString &passwordHash, MYRAPIObjectCompletion completion);
    static void loginRenewWithToken(const QString &idToken, MYRAPIObjectCompletion completion);
    // The renewal with the finished call record, for the session, which must
    // tell the service's refusal from a request that got no answer.
    static void loginRenewCallWithToken(const QString &idToken, MYRAPICallCompletion completion);
    static void signUpWithUsername(const QString &username, const QString &email, const QString &password,
                                   MYRAPIObjectCompletion completion);
    // Sends "username" when one is given, else "email" when one is given.
    static void resetPasswordForUsername(const QString &username, const QString &email,
                                         MYRAPIObjectCompletion completion);
    // "iPad" on a tablet, "iPhone" otherwise: the form field "device".
    static QString deviceWord();
    // The sign-in family's completion of a finished call.
    static void completeSignInCall(const std::shared_ptr<WJAPICall> &call, const MYRAPIObjectCompletion &completion);

    // --- Viewer data calls (MYRAPIAccessor_ViewerData.cpp) ---
    // The playlist: (titles, 0, "totalCount", error).
    static void getPlaylistWithCompletion(MYRAPIListCompletion completion);
    // Recently watched titles; a null page asks for the unpaged list.
    static void getRecentlyWatchedItemsAtPage(const QString &page, const QString &numberOfItems,
                                              MYRAPIListCompletion completion);
    // Adds a title to the playlist (true) or removes it (false).
    static void setFlagValue(bool flag, const QString &nodeId, MYRAPIResultCompletion completion);
    // The joined guides as MYRUserGuide objects, never from the caches.
    static void getUserGuidesWithCompletion(MYRAPIListCompletion completion);
    // The viewer's days of a guide and whether the viewer has joined it.
    static void getUserGuideDaysForGuideWithNodeId(const QString &nodeId, MYRUserGuideDaysCompletion completion);
    // Joins (or leaves) a guide; `reset` starts it again. Logs "Guide.Subscribe".
    static void setOptInValue(bool flag, bool reset, const std::shared_ptr<MYRGuide> &guide,
                              MYRAPIResultCompletion completion);
    // Marks a guide day complete or not. Logs "GuideDay.Complete" (and
    // "Guide.Complete" for the last day marked complete).
    static void setCompletedValue(bool flag, const std::shared_ptr<MYRGuideDay> &guideDay,
                                  MYRAPIResultCompletion completion);
    // Rates a title (1 to 5 stars, sent as percent); completes with the
    // title's new MYRNodeFivestar when the service accepted the vote.
    static void rateTitleWithStars(int stars, const QString &nodeId, MYRAPIObjectCompletion completion);
    // The watched position of a title's feature in seconds; -1 on failure.
    static void getWatchedTimeForNode(const QString &nodeId, MYRAPIValueCompletion completion);
    // The HLS address of a media node. Code 101 of kMediaURLErrorDomain when
    // the service refuses it (not authorized), 102 when no address came.
    static void getMediaURLForId(const QString &mediaNodeId, MYRAPIMediaURLCompletion completion);
    static constexpr const char *kMediaURLErrorDomain = "MYRAPIAccessor->getMediaURLForId";
    // The raw account record.
    static void getUserInfoWithCompletion(MYRAPIReplyCompletion completion);

    // --- Viewing analytics (MYRAPIAccessor_Analytics.cpp) ---
    // Opens a viewing-analytics session for the media of a title: "extraNid"
    // the title, "type" by idiom, "viewerId" the account's uid or "0".
    // Completes with the MYRAnalytics session when the service answers status
    // 1, else code 101 in "MYRAPIAccessor->startAnalyticsForNodeId".
    static void startAnalyticsForNodeId(const QString &nodeId, const QString &mediaNid,
                                        MYRAPIObjectCompletion completion);
    // A beacon: the play state and position (status 2 expected).
    static void shortUpdateToAnalytics(const std::shared_ptr<MYRAnalytics> &analytics, const QString &lastPlayState,
                                       int position, MYRAPIObjectCompletion completion);
    // A full update with counters, histogram and every event of the playback
    // (each event: "name", "timestamp" in ms, "secondScreen").
    static void fullUpdateToAnalytics(const std::shared_ptr<MYRAnalytics> &analytics, const QString &lastPlayState,
                                      int position, int sleepCount, int seekCount, const QList<int> &histogram,
                                      const QJsonArray &events, MYRAPIObjectCompletion completion);

    // --- Server time (MYRAPIAccessor_ServerTime.cpp; added with the application shell) ---
    // POSTs "clientTime" (now, whole seconds since 1970) to the "daytime"
    // call, never with the token. Completes with the service's "serverTime"
    // (seconds since 1970); with -1 and the call's error when it failed, or
    // -1 and code 101 in "MYRAPIAccessor->getServerTime" when the reply has
    // no "serverTime".
    static void getServerTime(MYRAPIValueCompletion completion);

private:
    MYRAPIAccessor();

    // The GETs' common start: the record made, with a list reading for a list call.
    void loadData(int type, const QVariantMap &params, WJResponseClass responseClass,
                  const WJListReading &listReading, bool tryCache, bool anonimous, MYRAPICallCompletion completion);
    // GET or POST with the record made; the pipeline's common end.
    void send(const std::shared_ptr<WJAPICall> &call, MYRAPICallCompletion completion);
    void dropCall(const QString &identifier);

    mutable QRecursiveMutex m_lock;
    quint32 m_callCount = 0;
    int m_loginRetries = 0;
    QHash<QString, std::shared_ptr<WJAPICall>> m_callStore;
    QHash<int, QString> m_URLs;
    QHash<int, int> m_cacheTimes;
    QString m_webServiceRoot;
    QString m_secureWebServiceRoot;
    std::atomic<bool> m_hasDefinedURLS{false};
};
