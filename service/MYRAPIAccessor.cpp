/*
 * Implements the core of MYRAPIAccessor: it reads the endpoint list to learn the API root, builds
 * per-type URL templates and cache lifetimes from MYRCallTable, and runs the request pipeline. The
 * pipeline makes a WJAPICall record with the next serial number, answers it from the memory or
 * disk cache when allowed, or sends it through WJURLLoader. It then completes the caller, stores a
 * successful reply and drops the record from the call store. The call store and counter are
 * guarded by m_lock, and the endpoint list address by its own mutex. The early endpoint-list
 * request state is touched only on the GUI thread. POSTs are refused until
 * initializeURLSWithCompletion has set the roots and rebuilt the URL table, while GETs are not
 * gated.
 */
#include "service/MYRAPIAccessor.h"

#include "platform/MainQueue.h"
#include "service/MYRCallTable.h"
#include "service/MYRJSONClient.h"
#include "service/MYRURLTemplate.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/WJReplyReading.h"
#include "toolkit/WJURLLoader.h"

#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <chrono>

namespace {

// Method codes stored on each WJAPICall and passed on to the loader by send.
constexpr int kMethodGet = 0;
constexpr int kMethodPost = 1;

// The endpoint list address, kept apart from the accessor so the static setter and getter need
// neither the singleton nor its lock.
struct EndpointListAddress
{
    QMutex lock;
    QUrl url;
};

// The function-local static is built on first use, and that construction is thread-safe in C++11
// and later.
EndpointListAddress &endpointListAddress()
{
    static EndpointListAddress address;
    return address;
}

// The API root of an endpoint list: "apps" → "appleiphone" → "coreapi", a
// text "//host[/path]" that makes a valid https address. A null QString otherwise.
QString apiRoot(const QJsonObject &endpointList)
{
    // Each missing key or non-object level yields an empty object, so any break in the chain ends
    // as an undefined value and is rejected below.
    const QJsonValue root = endpointList.value(QStringLiteral("apps"))
                                .toObject()
                                .value(QStringLiteral("appleiphone"))
                                .toObject()
                                .value(QStringLiteral("coreapi"));
    const QString text = root.toString();
    // The isString check is needed because toString() returns an empty text for non-strings. The
    // leading "//" makes "https:" + text parse with an authority.
    if (!root.isString() || !text.startsWith(QLatin1String("//")))
        return QString();
    const QUrl url(QStringLiteral("https:") + text);
    // A query or fragment is rejected because "/" and call paths are appended after the root,
    // which would land them inside the query. The text is returned without a scheme, and the
    // caller prefixes "https:".
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return QString();
    return text;
}

} // namespace

// At construction no root is known yet, so secure entries hold only their bare path until
// defineURLs runs again after the endpoint list loads.
MYRAPIAccessor::MYRAPIAccessor()
{
    defineURLs();
    defineCacheTimes();
}

// Meyers singleton: created on first call, and the same object for the life of the program.
MYRAPIAccessor &MYRAPIAccessor::sharedInstance()
{
    static MYRAPIAccessor instance;
    return instance;
}

// Returns a copy of the hash taken under the lock. The records themselves are shared, not copied.
QHash<QString, std::shared_ptr<WJAPICall>> MYRAPIAccessor::callStore() const
{
    QMutexLocker locker(&m_lock);
    return m_callStore;
}

void MYRAPIAccessor::setCallStore(const QHash<QString, std::shared_ptr<WJAPICall>> &store)
{
    QMutexLocker locker(&m_lock);
    m_callStore = store;
}

// --- Endpoint list and roots ---

void MYRAPIAccessor::setEndpointListURL(const QUrl &url)
{
    QMutexLocker locker(&endpointListAddress().lock);
    endpointListAddress().url = url;
}

QUrl MYRAPIAccessor::endpointListURL()
{
    QMutexLocker locker(&endpointListAddress().lock);
    return endpointListAddress().url;
}

namespace {

// The endpoint list's request sent ahead of initializeURLSWithCompletion, and
// its answer once it has come (GUI thread only).
struct EndpointListAhead
{
    QUrl url;
    bool answered = false;
    WJResult json;
    WJError error;
    // Completions that asked for the list before it answered. They are called in order when the
    // reply comes.
    QList<std::function<void(const WJResult &, const WJError &)>> waiting;
};

std::shared_ptr<EndpointListAhead> &endpointListAhead()
{
    static std::shared_ptr<EndpointListAhead> ahead;
    return ahead;
}

} // namespace

// Sends at most one early request per slot. initializeURLSWithCompletion empties the slot, after
// which a new call here sends again.
void MYRAPIAccessor::readEndpointListAhead()
{
    Q_ASSERT(orvio::MainQueue::isMainThread());
    if (endpointListAhead())
        return;
    auto ahead = std::make_shared<EndpointListAhead>();
    ahead->url = endpointListURL();
    endpointListAhead() = ahead;
    // The lambda holds its own shared_ptr, so the state outlives the slot being cleared and still
    // records the answer.
    getURL(ahead->url.toString(QUrl::FullyEncoded),
           [ahead](QNetworkReply *, const WJResult &json, const WJError &error) {
               ahead->answered = true;
               ahead->json = json;
               ahead->error = error;
               // The list is moved out before any waiter runs, so the loop never iterates a list
               // that is being changed.
               const auto waiting = std::exchange(ahead->waiting, {});
               for (const auto &waiter : waiting)
                   waiter(json, error);
           });
}

void MYRAPIAccessor::initializeURLSWithCompletion(std::function<void(bool loaded)> completion)
{
    // The completion gets false on a transport error or an unusable root, and then no accessor
    // state is touched.
    auto loaded = [completion](const WJResult &json, const WJError &error) {
        const QString root = error.isNull() ? apiRoot(json.dictionary()) : QString();
        if (root.isNull()) {
            if (completion)
                completion(false);
            return;
        }
        MYRAPIAccessor &accessor = sharedInstance();
        // Both roots are https: the sign-in token never travels over plain HTTP.
        accessor.setWEB_SERVICE_ROOT(QStringLiteral("https:%1/").arg(root));
        accessor.setSECURE_WEB_SERVICE_ROOT(QStringLiteral("https:%1/").arg(root));
        // The table is rebuilt after the secure root is set, so secure entries become full URLs.
        // The flag is set last, so the POST gate opens only once the table is complete.
        accessor.defineURLs();
        accessor.setHasDefinedURLS(true);
        if (completion)
            completion(true);
    };
    // A request sent ahead (to the address the list is read from now) serves
    // one reading; a later reading sends its own.
    const std::shared_ptr<EndpointListAhead> ahead = std::exchange(endpointListAhead(), nullptr);
    // If the address changed since the early request was sent, that request is ignored and a fresh
    // one goes to the current address.
    if (ahead && ahead->url == endpointListURL()) {
        if (!ahead->answered)
            ahead->waiting.append(std::move(loaded));
        else // heard of later, as an answer is
            orvio::MainQueue::async([ahead, loaded] { loaded(ahead->json, ahead->error); });
        return;
    }
    getURL(endpointListURL().toString(QUrl::FullyEncoded),
           [loaded](QNetworkReply *, const WJResult &json, const WJError &error) { loaded(json, error); });
}

// Secure entries get the secure root prepended, while the others stay relative and gain the
// content root in urlForType. For example, with root R, a secure path "login" becomes
// "https:R/login". The hash is built whole and then assigned in one step.
void MYRAPIAccessor::defineURLs()
{
    QHash<int, QString> urls;
    for (const MYRCallTableEntry &entry : MYRCallTable::entries()) {
        const bool secure = entry.root == MYRCallTableEntry::Root::Secure;
        urls.insert(entry.type, secure ? m_secureWebServiceRoot + entry.path : entry.path);
    }
    m_URLs = urls;
}

// Lifetimes are in seconds. requestLoadedWithCall treats a missing type as -1, meaning never
// stored.
void MYRAPIAccessor::defineCacheTimes()
{
    QHash<int, int> times;
    for (const MYRCallTableEntry &entry : MYRCallTable::entries())
        times.insert(entry.type, entry.lifetime);
    m_cacheTimes = times;
}

bool MYRAPIAccessor::callIsHardCodedForType(int) const
{
    return false;
}

QString MYRAPIAccessor::hardCodedURLForType(int) const
{
    return QString();
}

// The root is never passed through the template filler. A relative template gets the content root.
// A template that starts with the secure root has the root stripped, the remainder filled and the
// root put back. Any other absolute template is filled whole with an empty root. A type absent
// from the table yields just the root. Before the list loads, both roots are empty and secure
// templates are still relative.
QString MYRAPIAccessor::urlForType(int type, const QVariantMap &params) const
{
    if (callIsHardCodedForType(type))
        return hardCodedURLForType(type);
    // Only the template is filled: the root comes from the endpoint list and is never scanned for names.
    QString pathTemplate = m_URLs.value(type);
    QString root;
    if (!pathTemplate.contains(QLatin1String("://"))) {
        root = m_webServiceRoot;
    } else if (!m_secureWebServiceRoot.isEmpty() && pathTemplate.startsWith(m_secureWebServiceRoot)) {
        root = m_secureWebServiceRoot;
        pathTemplate.remove(0, root.size());
    }
    // Types missing from the call table are filled with no encoded parameters.
    const MYRCallTableEntry *entry = MYRCallTable::entry(type);
    return root +
           MYRURLTemplate::fill(pathTemplate, params, entry ? entry->encodedParameters : QStringList());
}

// --- Direct JSON calls ---

void MYRAPIAccessor::getURL(const QString &url, MYRAPIJSONCompletion completion)
{
    // Static callers go through the singleton's instance methods with empty parameters, so the
    // same path is used either way.
    sharedInstance().getRequestToURL(url, QVariantMap(), std::move(completion));
}

void MYRAPIAccessor::postURL(const QString &url, MYRAPIJSONCompletion completion)
{
    sharedInstance().postRequestToURL(url, QVariantMap(), std::move(completion));
}

void MYRAPIAccessor::callEndpoint(const QString &path, MYRAPIJSONCompletion completion)
{
    // Before the endpoint list loads, rootURL() is empty and the POST goes to the bare path.
    postURL(urlForEndpoint(path), std::move(completion));
}

QString MYRAPIAccessor::urlForEndpoint(const QString &path)
{
    return rootURL() + path;
}

QString MYRAPIAccessor::rootURL()
{
    return sharedInstance().SECURE_WEB_SERVICE_ROOT();
}

void MYRAPIAccessor::getRequestToURL(const QString &url, const QVariantMap &parameters,
                                     MYRAPIJSONCompletion completion)
{
    MYRJSONClient::get(url, parameters, std::move(completion));
}

void MYRAPIAccessor::postRequestToURL(const QString &url, const QVariantMap &parameters,
                                      MYRAPIJSONCompletion completion)
{
    MYRJSONClient::post(url, parameters, std::move(completion));
}

// --- Entries of the request pipeline ---

void MYRAPIAccessor::loadDataFromAPIWithType(int type, const QVariantMap &params,
                                             WJResponseClass responseClass, MYRAPICallCompletion completion)
{
    // The two-flag overload is called with tryCache true and anonimous false.
    loadDataFromAPIWithType(type, params, responseClass, true, false, std::move(completion));
}

void MYRAPIAccessor::loadDataAnonimousFromAPIWithType(int type, const QVariantMap &params,
                                                      WJResponseClass responseClass,
                                                      MYRAPICallCompletion completion)
{
    loadDataFromAPIWithType(type, params, responseClass, true, true, std::move(completion));
}

void MYRAPIAccessor::loadDataFromAPIWithType(int type, const QVariantMap &params,
                                             WJResponseClass responseClass, bool tryCache, bool anonimous,
                                             MYRAPICallCompletion completion)
{
    loadData(type, params, responseClass, WJListReading(), tryCache, anonimous, std::move(completion));
}

void MYRAPIAccessor::loadListFromAPIWithType(int type, const QVariantMap &params, const WJListReading &reading,
                                             bool tryCache, bool anonimous, MYRAPICallCompletion completion)
{
    // A list call carries a null response class; its objects come from the list reading instead.
    loadData(type, params, nullptr, reading, tryCache, anonimous, std::move(completion));
}

void MYRAPIAccessor::loadData(int type, const QVariantMap &params, WJResponseClass responseClass,
                              const WJListReading &listReading, bool tryCache, bool anonimous,
                              MYRAPICallCompletion completion)
{
    QString url = urlForType(type, params);
    // Only one trailing "/" is removed, so "a//" becomes "a/". clearCacheforType applies the same
    // step so that cache keys match.
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    const std::shared_ptr<WJAPICall> call = createCallObj(type, params, url, responseClass);
    call->setListReading(listReading);
    call->setTryToUseCache(tryCache);
    call->setAnonimous(anonimous);
    call->setMethod(kMethodGet);
    // Every outcome is completed, a reply with HTTP status 101 too (as an error of code 101).
    requestDataWithCall(call, std::move(completion));
}

void MYRAPIAccessor::postDataToAPIWithType(int type, const QVariantMap &urlParams, const QVariantMap &params,
                                           WJResponseClass responseClass, bool tryCache, bool anonimous,
                                           MYRAPICallCompletion completion)
{
    postDataToAPIWithType(type, urlParams, params, responseClass, tryCache, anonimous, WJFileData(),
                          QString(), QString(), QString(), std::move(completion));
}

void MYRAPIAccessor::postDataToAPIWithType(int type, const QVariantMap &urlParams, const QVariantMap &params,
                                           WJResponseClass responseClass, bool tryCache, bool anonimous,
                                           const WJFileData &fileData, const QString &fileName,
                                           const QString &fileContentType, const QString &fileKey,
                                           MYRAPICallCompletion completion)
{
    // This gate exists only on the POST entries. The refused record is made directly rather than
    // through createCallObj, so it takes no serial number and never enters the call store. The
    // async dispatch makes the completion run after this function returns.
    if (!hasDefinedURLS()) {
        // Nothing is sent before the roots are known; the caller still hears once.
        auto refused = std::make_shared<WJAPICall>();
        refused->setCallType(type);
        refused->setMethod(kMethodPost);
        refused->setResponseClass(responseClass);
        refused->setError(WJError(QString::fromLatin1(kPipelineErrorDomain), kErrorEndpointListNotLoaded,
                                  QStringLiteral("The service's endpoint list has not been loaded")));
        orvio::MainQueue::async([refused, completion]() {
            if (completion)
                completion(refused);
        });
        return;
    }
    const std::shared_ptr<WJAPICall> call =
        createCallObj(type, urlParams, urlForType(type, urlParams), responseClass);
    call->setParams(params);
    call->setTryToUseCache(tryCache);
    call->setAnonimous(anonimous);
    call->setMethod(kMethodPost);
    // A monostate fileData means no file; the four file fields are set only when data is present.
    if (!std::holds_alternative<std::monostate>(fileData)) {
        call->setFileData(fileData);
        call->setFileName(fileName);
        call->setFileContentType(fileContentType);
        call->setFileKey(fileKey);
    }
    requestDataWithCall(call, std::move(completion));
}

// --- Cache purges ---

void MYRAPIAccessor::freeUpMemory()
{
    WJObjectCache::clearCache();
    WJFileDataCache::clearCache();
}

void MYRAPIAccessor::clearCacheforType(int type, const QVariantMap &params)
{
    QString url = urlForType(type, params);
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1); // as the GET entry stores it
    // The memory cache is cleared through its shared instance and the disk cache through static
    // calls, both under the chopped URL used as the key.
    WJObjectCache::sharedInstance().removeObjectForKey(url);
    WJFileDataCache::removeDataForKey(url);
}

void MYRAPIAccessor::clearCacheForKeyword(const QString &keyword)
{
    WJObjectCache::sharedInstance().clearCacheForKeyword(keyword);
}

// --- Pipeline internals ---

std::shared_ptr<WJAPICall> MYRAPIAccessor::createCallObj(int type, const QVariantMap &params,
                                                         const QString &url, WJResponseClass responseClass)
{
    // Incrementing the counter and inserting the record under one lock keeps serial numbers
    // unique. The first record is "1", and each record is in the store before it is returned.
    QMutexLocker locker(&m_lock);
    ++m_callCount;
    auto call = std::make_shared<WJAPICall>();
    call->setParams(params);
    call->setIdentifier(QString::number(m_callCount));
    call->setCallType(type);
    call->setUrl(url);
    call->setResponseClass(responseClass);
    m_callStore.insert(call->identifier(), call);
    return call;
}

void MYRAPIAccessor::requestDataWithCall(const std::shared_ptr<WJAPICall> &call,
                                         MYRAPICallCompletion completion)
{
    // No lock here: the caches guard themselves, the call store is locked by
    // createCallObj and dropCall, and the caller's completion (which may start
    // further calls) must never run under a lock. The loader queues its start
    // to the GUI thread itself.
    if (call->tryToUseCache()) {
        // The memory cache is asked first and the disk cache only on a miss. The bytes must still
        // decode as a successful status-200 reply for the response class, otherwise the call falls
        // through to the network.
        std::optional<QByteArray> cached = WJObjectCache::sharedInstance().retrieveObjectForKey(call->url());
        if (!cached)
            cached = WJFileDataCache::retrieveDataForKey(call->url());
        const std::optional<WJResult> result =
            cached ? WJReplyReading::successfulResult(200, *cached, call->responseClass(), call->listReading())
                   : std::nullopt;
        if (result) {
            call->setData(*result);
            call->setResponseString(QString::fromUtf8(*cached));
            call->setWasCached(true);
            call->setSuccess(true);
            // A cache hit completes synchronously, before the entry returns. The record is dropped
            // only afterwards, so the completion still sees it in the store.
            if (completion)
                completion(call);
            dropCall(call->identifier());
            return;
        }
    }
    send(call, std::move(completion));
}

void MYRAPIAccessor::send(const std::shared_ptr<WJAPICall> &call, MYRAPICallCompletion completion)
{
    WJURLLoader *loader = WJURLLoader::sharedInstance();
    // Capturing the call's shared_ptr keeps the record alive until the loader answers. Capturing
    // this is valid because the accessor is the process-wide singleton.
    auto loaded = [this, call, completion](const WJResult &result, int statusCode, const QString &text,
                                           const WJError &error) {
        requestLoadedWithCall(call, result, statusCode, text, error, completion);
    };
    // Branch order matters: a list reading wins over every other flag. Otherwise anonymity is
    // checked before file data, and a plain tokened start is the fallback.
    if (call->listReading()) {
        // As the two plain starts below, with the list reading.
        loader->startAsynchronousUsingTokenUsingBlocks(!call->anonimous(), true, call->url(), call->responseClass(),
                                                       WJFileData(), QString(), QString(), QString(), false,
                                                       call->method(), call->params(), loaded, call->listReading());
    } else if (call->anonimous()) {
        loader->startAsynchronousAnonymousWithURL(call->url(), call->responseClass(), call->method(),
                                                  call->params(), loaded);
    } else if (!std::holds_alternative<std::monostate>(call->fileData())) {
        // An upload is delivered decoded, not built into a class.
        loader->startAsynchronousUsingTokenUsingBlocks(
            true, true, call->url(), nullptr, call->fileData(), call->fileName(), call->fileContentType(),
            call->fileKey(), false, call->method(), call->params(), loaded);
    } else {
        // This is the plain tokened start, taken for any call with no list reading, no anonymity
        // and no file part.
        loader->startAsynchronousWithURL(call->url(), call->responseClass(), call->method(), call->params(),
                                         loaded);
    }
}

void MYRAPIAccessor::requestLoadedWithCall(const std::shared_ptr<WJAPICall> &call, const WJResult &data,
                                           int statusCode, const QString &responseString,
                                           const WJError &error, const MYRAPICallCompletion &completion)
{
    call->setData(data);
    call->setStatusCode(statusCode);
    call->setResponseString(responseString);
    call->setError(error);
    call->setSuccess(error.isNull());
    // The caller hears first; the reply is stored afterwards.
    if (completion)
        completion(call);
    // Integer division turns seconds into whole minutes: 300 gives 5 minutes and 90 gives 1
    // minute. An empty response text is never stored.
    const int lifetime = m_cacheTimes.value(call->callType(), -1);
    if (call->success() && lifetime >= 0 && !responseString.isEmpty()) {
        const QByteArray bytes = responseString.toUtf8();
        const std::chrono::minutes minutes(lifetime / 60);
        // The same UTF-8 bytes go to both caches under the call's URL, the key that
        // requestDataWithCall and clearCacheforType look up.
        WJObjectCache::sharedInstance().cacheObject(bytes, call->url(), minutes);
        WJFileDataCache::cacheData(bytes, call->url(), minutes);
    }
    // The record outlives the request only as long as someone holds it; the
    // secrets it was sent with (password, password hash, token) leave it now.
    QVariantMap params = call->params();
    // The secret keys are removed only after the completion has run, so the completion still sees
    // them in the record's params.
    for (const char *secret : {"password", "passwordHash", "idToken"})
        params.remove(QString::fromLatin1(secret));
    call->setParams(params);
    dropCall(call->identifier());
}

// Removing an identifier that is not in the store does nothing, so a record dropped twice is
// harmless.
void MYRAPIAccessor::dropCall(const QString &identifier)
{
    QMutexLocker locker(&m_lock);
    m_callStore.remove(identifier);
}
