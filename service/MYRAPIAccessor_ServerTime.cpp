// The server-time call of the service client: the service's clock, from
// which the application controller keeps the offset to the device's clock.

#include "service/MYRAPIAccessor.h"

#include "platform/Clock.h"
#include "service/MYRAPICallType.h"

#include <QJsonObject>

namespace {

// The domain and code reported when the reply has no usable "serverTime".
const char kServerTimeErrorDomain[] = "MYRAPIAccessor->getServerTime";
constexpr int kServerTimeMissing = 101;

} // namespace

void MYRAPIAccessor::getServerTime(MYRAPIValueCompletion completion)
{
    // The device clock in whole seconds: the 'f' format with no decimals rounds, so 12.6 is sent
    // as "13".
    const QString clientTime = QString::number(orvio::Clock::secondsSinceEpoch(), 'f', 0);
    sharedInstance().postDataToAPIWithType(
        MYRCallDaytime, QVariantMap(), {{QStringLiteral("clientTime"), clientTime}}, nullptr,
        /*tryCache*/ false,
        /*anonimous*/ true, [completion](const std::shared_ptr<WJAPICall> &call) {
            if (!completion)
                return;
            if (!call->success()) {
                // -1.0 marks no time and goes with the call's error.
                completion(-1.0, call->error());
                return;
            }
            const QJsonValue serverTime = call->data().dictionary().value(QStringLiteral("serverTime"));
            // Either a JSON number or a numeric string is accepted; " 42 " gives 42. A missing or
            // non-numeric value leaves isNumber false.
            bool isNumber = serverTime.isDouble();
            double seconds = serverTime.toDouble();
            if (serverTime.isString())
                seconds = serverTime.toString().trimmed().toDouble(&isNumber);
            if (!isNumber) {
                completion(-1.0, WJError(QString::fromLatin1(kServerTimeErrorDomain), kServerTimeMissing,
                                         QString()));
                return;
            }
            completion(seconds, WJError());
        });
}
