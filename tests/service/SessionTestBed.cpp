#include "tests/service/SessionTestBed.h"

#include "service/MYRUserAccessor.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

SessionTestBed::SessionTestBed() : ClientTestBed(MainQueueTime::Virtual) {}

bool SessionTestBed::setUp()
{
    ClientTestBed::setUp();
    alerts.clear();
    serverTimeRequests = 0;
    homeReturns = 0;
    MYRSessionShellHooks hooks;
    hooks.displayAlertWithMessage = [this](const QString &message, const QString &title) {
        alerts.append({message, title});
    };
    hooks.getServerTime = [this] { ++serverTimeRequests; };
    hooks.serverTimeDelta = [this] { return serverTimeDelta; };
    hooks.logout = [this] { ++homeReturns; };
    MYRUserAccessor::setShellHooks(hooks);
    return startServiceWithEndpointList();
}

bool SessionTestBed::expireAllTokens()
{
    QNetworkAccessManager network;
    QNetworkRequest request(service.url(QStringLiteral("/dev-accounts/expire-tokens")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = network.post(request, QByteArray("all=1"));
    const bool finished = waitFor([reply] { return reply->isFinished(); }, 5000);
    const bool ok = finished && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}
