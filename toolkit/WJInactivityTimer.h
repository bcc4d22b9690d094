#pragma once

#include <functional>

class QNetworkReply;

// Ends `reply` when nothing moves for `seconds`: started with the request and
// restarted whenever headers arrive or bytes go up or come down. On expiry it
// calls `expired` first and then aborts the reply. The timer belongs to the
// reply and ends with it.
namespace WJInactivityTimer {
void watch(QNetworkReply *reply, double seconds, std::function<void()> expired);
} // namespace WJInactivityTimer
