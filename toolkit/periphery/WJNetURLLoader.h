#pragma once

#include "toolkit/WJError.h"
#include "toolkit/WJHTTPClient.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <memory>

class WJNetURLLoader;

// Receiver of a WJNetURLLoader's result: exactly one of the two per load.
class WJNetURLLoaderDelegate
{
public:
    virtual ~WJNetURLLoaderDelegate() = default;
    virtual void loaderDidCompleteWithData(WJNetURLLoader *loader, const QByteArray &data) = 0;
    virtual void loaderDidFailWithErrorName(WJNetURLLoader *loader, const WJError &error) = 0;
};

// One request of the loader: the address and headers of `request`, its
// method and its body. A bare QNetworkRequest is a GET without a body.
struct WJNetURLRequest
{
    WJNetURLRequest(const QNetworkRequest &request = QNetworkRequest(), const QByteArray &method = "GET",
                    const QByteArray &body = QByteArray())
        : request(request), method(method), body(body)
    {
    }

    QNetworkRequest request;
    QByteArray method;
    QByteArray body;
};

// Loads the bytes of one request and hands them to its delegate: a small
// alternative to the service's calls, with none of their headers or rules.
//
// The load goes on the client's one network road (WJHTTPClient::shared(), on
// its own network thread, never waiting), with the request's method,
// headers and body. Only http and https requests with a host and a method made
// of token characters are sent; TLS is verified as for every request of the
// client. Redirects are followed (never from https to http), and only the last
// response's bytes are delivered. An HTTP answer of any status completes with
// its bytes; a transfer that fails (refused, TLS, 60 s without progress...)
// fails with domain "QNetworkReply", Qt's error code for it and no bytes. A
// request that cannot be sent fails at once with domain "WJNetURLLoader", code 0.
//
// A loader owned by a std::shared_ptr keeps itself alive while its load runs,
// so the owner may let go; a loader owned otherwise (on the stack, in a
// unique_ptr) cancels its load when it is destroyed. GUI thread only.
class WJNetURLLoader : public std::enable_shared_from_this<WJNetURLLoader>
{
public:
    static constexpr const char *kErrorDomain = "WJNetURLLoader";

    WJNetURLLoader() = default;
    ~WJNetURLLoader();
    WJNetURLLoader(const WJNetURLLoader &) = delete;
    WJNetURLLoader &operator=(const WJNetURLLoader &) = delete;

    // A new loader that has already started loadData() with these arguments.
    static std::shared_ptr<WJNetURLLoader> loadDataFromURL(const WJNetURLRequest &request,
                                                           std::shared_ptr<WJNetURLLoaderDelegate> delegate);

    void loadData(const WJNetURLRequest &request, std::shared_ptr<WJNetURLLoaderDelegate> delegate);
    // Stops the running load (no delegate call follows) and drops the bytes.
    void cancelLoad();

    // The running transfer on the network road; 0 when idle.
    WJHTTPClient::TaskId conn() const { return m_conn; }
    QByteArray receiveData() const { return m_receiveData; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &urlString) { m_urlString = urlString; }
    std::shared_ptr<WJNetURLLoaderDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<WJNetURLLoaderDelegate> delegate) { m_delegate = std::move(delegate); }

    // Changes how long a transfer may go without progress (tests); 0 restores 60 s.
    static void setTransferTimeout(int milliseconds);

private:
    void connectionDidFinish(const WJHTTPResponse &response);
    void connectionDidFailWithErrorName(const WJError &error);
    void releaseConnection();

    WJHTTPClient::TaskId m_conn = 0;
    QByteArray m_receiveData;
    int m_tag = 0;
    QString m_urlString;
    std::shared_ptr<WJNetURLLoaderDelegate> m_delegate;
    std::shared_ptr<WJNetURLLoader> m_keepAlive; // set while a load runs, when a shared_ptr owns the loader
};
