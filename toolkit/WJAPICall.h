#pragma once

#include "toolkit/WJError.h"
#include "toolkit/WJFileData.h"
#include "toolkit/WJListReply.h"
#include "toolkit/WJObject.h"
#include "toolkit/WJResult.h"

#include <QString>
#include <QVariantMap>

class WJURLLoader;
using WJURLLoaderPointer = WJURLLoader *;

// One request to the service and what came back: what is asked (URL,
// parameters, method, call type, response class, cache and anonymity flags, an
// optional file part) and the answer (status code, reply text, mapped data,
// error, success and cache flags). The service client fills it; its inherited
// `identifier` holds the call's serial number.
class WJAPICall : public WJObject
{
    WJ_OBJECT(WJAPICall, WJObject)
public:
    WJAPICall();

    // The result: a model object, an array of them, or the decoded JSON; nothing on failure.
    WJ_PROPERTY(WJResult, data, setData)
    // The full request URL, path parameters already filled in.
    WJ_PROPERTY(QString, url, setUrl)
    // The reply body as UTF-8 text (also on failure when the server answered; the cached text on a hit).
    WJ_PROPERTY(QString, responseString, setResponseString)
    WJ_PROPERTY(QString, fileName, setFileName)
    WJ_PROPERTY(QString, fileContentType, setFileContentType)
    WJ_PROPERTY(QString, fileKey, setFileKey)
    // GET: the values filled into the URL's bracketed names; POST: the form fields.
    WJ_PROPERTY(QVariantMap, params, setParams)
    // Null on success; the loader's error on failure.
    WJ_PROPERTY(WJError, error, setError)
    // The file part of an upload; nothing for ordinary calls.
    WJ_PROPERTY(WJFileData, fileData, setFileData)
    // Kept for callers that want to remember a loader; nothing sets it.
    WJ_PROPERTY(WJURLLoaderPointer, loader, setLoader)
    // The call type number of the service's call table.
    WJ_PROPERTY(int, callType, setCallType)
    // 0 = GET, 1 = POST.
    WJ_PROPERTY(int, method, setMethod)
    // Seconds since 1970 at the record's creation.
    WJ_PROPERTY(double, timeDataWasReceived, setTimeDataWasReceived)
    // HTTP status of the reply; 0 when the caches answered or no reply came.
    WJ_PROPERTY(int, statusCode, setStatusCode)
    // The model class the reply's JSON object (or each object of its array) is built into.
    WJ_PROPERTY(WJResponseClass, responseClass, setResponseClass)
    WJ_PROPERTY(bool, wasCached, setWasCached)
    WJ_PROPERTY(bool, success, setSuccess)
    WJ_PROPERTY(bool, tryToUseCache, setTryToUseCache)
    // Sent without the Cookie header.
    WJ_PROPERTY(bool, anonimous, setAnonimous)
    // Not read: the loader decides the popup per request from its start's argument.
    WJ_PROPERTY(bool, hideConnectivityError, setHideConnectivityError)

    // A list call's list reading: its reply's list is built as the reply is
    // decoded (a WJListReply in `data`). Not a mapped property.
    const WJListReading &listReading() const { return m_listReading; }
    void setListReading(const WJListReading &reading) { m_listReading = reading; }

private:
    WJListReading m_listReading;
};
