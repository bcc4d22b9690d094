#pragma once

#include "toolkit/WJError.h"

#include <QByteArray>
#include <QMetaObject>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>

#include <memory>

class QNetworkReply;
class WJNetURLLoader;

// Receiver of a WJNetURLLoader's result: exactly one of the two per load.
class WJNetURLLoaderDelegate
{
public:
    virtual ~WJNetURLLoaderDelegate() = default;
    virtual void loaderDidCompleteWithData(WJNetURLLoader *loader, const QByteArray &data) = 0;
    virtual void loaderDidFailWithErrorName(WJNetURLLoader *loader, const WJError &error) = 0;
};

// Loads the bytes of one request and hands them to its delegate: a small
// alternative to the service's call road, with none of its headers or rules.
//
// The load runs on the GUI thread's event loop through one network manager of
// its own (made on first use, owned by the application object), never waiting.
// Only http and https requests with a host are sent; TLS is verified as for
// every request of the client. Redirects are followed; each new response
// starts the bytes over, so only the last response's bytes are delivered. An
// HTTP answer of any status completes with its bytes; a transfer that fails
// (refused, TLS, 60 s without progress...) fails with domain "QNetworkReply"
// and Qt's error code. A request that cannot be sent fails at once with
// domain "WJNetURLLoader", code 0.
//
// A running loader keeps itself alive until its load ends or is cancelled.
// GUI thread only.
class WJNetURLLoader : public std::enable_shared_from_this<WJNetURLLoader>
{
public:
    static constexpr const char *kErrorDomain = "WJNetURLLoader";

    WJNetURLLoader() = default;
    ~WJNetURLLoader();
    WJNetURLLoader(const WJNetURLLoader &) = delete;
    WJNetURLLoader &operator=(const WJNetURLLoader &) = delete;

    // A new loader that has already started loadData() with these arguments.
    static std::shared_ptr<WJNetURLLoader> loadDataFromURL(const QNetworkRequest &request,
                                                           std::shared_ptr<WJNetURLLoaderDelegate> delegate);

    void loadData(const QNetworkRequest &request, std::shared_ptr<WJNetURLLoaderDelegate> delegate);
    // Stops the running load (no delegate call follows) and drops the bytes.
    void cancelLoad();

    // The running transfer; nullptr when idle.
    QNetworkReply *conn() const { return m_conn; }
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
    void connectionDidReceiveResponse();
    void connectionDidReceiveData();
    void connectionDidFinishLoading();
    void connectionDidFailWithErrorName(const WJError &error);
    void releaseConnection();

    QPointer<QNetworkReply> m_conn;
    QByteArray m_receiveData;
    int m_tag = 0;
    QString m_urlString;
    std::shared_ptr<WJNetURLLoaderDelegate> m_delegate;
    std::shared_ptr<WJNetURLLoader> m_keepAlive; // set while a load runs
};
