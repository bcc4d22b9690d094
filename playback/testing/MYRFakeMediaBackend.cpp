/*
 * Test media backend: load() records the URL and start, then waits paused and closed. open()
 * reports loaded then restarted, playToEnd() parks at the duration, and fail() closes.
 */
#include "playback/testing/MYRFakeMediaBackend.h"

void MYRFakeMediaBackend::open()
{
    m_open = true;
    emit loaded();
    emit restarted();
}

void MYRFakeMediaBackend::completeSeek()
{
    emit restarted();
}

void MYRFakeMediaBackend::playToEnd()
{
    m_position = mediaDuration;
    m_paused = true;
    emit reachedEnd();
}

void MYRFakeMediaBackend::fail(const QString &message)
{
    m_open = false;
    emit failed(message);
}

void MYRFakeMediaBackend::load(const QUrl &url, double startSeconds)
{
    loads << url;
    loadStarts << startSeconds;
    m_position = startSeconds;
    m_paused = true;
    // Closed, so duration() reads 0 until open().
    m_open = false;
}

void MYRFakeMediaBackend::stop()
{
    ++stops;
    m_open = false;
}

void MYRFakeMediaBackend::setPaused(bool paused)
{
    // pausedChanged is sent only on an actual change.
    if (paused == m_paused)
        return;
    m_paused = paused;
    emit pausedChanged(paused);
}

void MYRFakeMediaBackend::seek(double seconds)
{
    seeks << seconds;
    m_position = seconds;
}
