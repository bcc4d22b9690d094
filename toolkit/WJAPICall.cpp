/*
 * Stamps each new call record with the time, cache use on, anonymous.
 */
#include "toolkit/WJAPICall.h"

#include "platform/Clock.h"

WJAPICall::WJAPICall()
{
    setTimeDataWasReceived(orvio::Clock::secondsSinceEpoch());
    setTryToUseCache(true);
    setAnonimous(true);
}
