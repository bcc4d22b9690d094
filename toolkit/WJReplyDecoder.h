#pragma once

#include "platform/MainQueue.h"

#include <QThreadPool>

#include <functional>
#include <memory>

// The thread that decodes the service's replies: the reply's text, its JSON
// document and the model objects built from it. Decoding a page of 30 titles
// takes about half a millisecond, a long list several: on the GUI thread that
// time was taken from the frames of the screen the reply fills. Here it costs
// the GUI thread nothing.
//
// Work runs one piece at a time, in the order it is handed in, and each
// outcome goes back to the GUI thread by a queued call, in the same order: the
// callers hear of their replies in the order the replies arrived, as when the
// GUI thread decoded them.
//
// The loader's answers come here straight from the HTTP client's thread
// (WJHTTPClient::startPrepared), in the order they arrived.
//
// decode() is called on the GUI thread. `work` runs on the decoding thread and
// must use only what it holds (a reply, a model class: the mapping's class
// tables are safe to share); `deliver` runs on the GUI thread.
namespace WJReplyDecoder {

// Queues `task` to the decoding thread.
void start(std::function<void()> task);

// The decoding thread (a pool of one thread, owned by the application).
// Tests and benchmarks wait on it; GUI thread only.
QThreadPool &pool();

template <class Outcome>
void decode(std::function<Outcome()> work, std::function<void(const Outcome &)> deliver)
{
    start([work = std::move(work), deliver = std::move(deliver)] {
        // Shared, so the queued call copies a pointer and not the outcome.
        auto outcome = std::make_shared<const Outcome>(work());
        orvio::MainQueue::async([deliver, outcome] { deliver(*outcome); });
    });
}

} // namespace WJReplyDecoder
