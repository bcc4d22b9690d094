#pragma once

#include "toolkit/WJResult.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class QNetworkReply;
class WJObject;
class WJURLLoader;

// Receiver of a request's result when it was started without a completion
// callback. Every operation is optional: the defaults do nothing. `request` is
// always nullptr: requests travel through WJHTTPClient, not as Qt replies (the
// parameter stays for the callers of the kit).
//
// The four operations share their first label, so each name carries the next
// labels too (overloads of virtual functions hide each other in subclasses).
class WJURLLoaderDelegate
{
public:
    virtual ~WJURLLoaderDelegate() = default;

    // A JSON object reply built into the response class.
    virtual void URLLoaderRequestFinishedObject(WJURLLoader * /*loader*/, QNetworkReply * /*request*/,
                                                const std::shared_ptr<WJObject> & /*object*/,
                                                int /*statusCode*/, const QString & /*string*/)
    {
    }

    // A JSON object reply without a response class: the decoded dictionary.
    virtual void URLLoaderRequestFinishedDictionary(WJURLLoader * /*loader*/, QNetworkReply * /*request*/,
                                                    const QJsonObject & /*dictionary*/, int /*statusCode*/,
                                                    const QString & /*string*/)
    {
    }

    // A JSON array reply, built into the response class (WJResult::ObjectArray) or not (WJResult::Array).
    virtual void URLLoaderRequestFinishedArray(WJURLLoader * /*loader*/, QNetworkReply * /*request*/,
                                               const WJResult & /*array*/, int /*statusCode*/,
                                               const QString & /*string*/)
    {
    }

    // A failed request: its status code (0 when no reply came) and the failure message.
    virtual void URLLoaderRequestFailed(WJURLLoader * /*loader*/, QNetworkReply * /*request*/,
                                        int /*statusCode*/, const QString & /*error*/)
    {
    }
};
