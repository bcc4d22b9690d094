// The baseline of bench_startup.sh: a minimal Qt Widgets program linked to the
// same Qt and libmpv as `orvio`, which shows a window of the client's size and
// logs "baseline: first painted at <ms since 1970>" at its first paint, as the
// client logs its home rows. What it takes is the floor of any start-up here:
// the process, the dynamic linking, the application object, the connection to
// the display and one painted window.
#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QWidget>

#include <mpv/client.h>

#include <cstdio>

namespace {

class FirstPaint : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        if (m_logged)
            return;
        m_logged = true;
        std::fprintf(stderr, "baseline: first painted at %lld ms\n", QDateTime::currentMSecsSinceEpoch());
    }

private:
    bool m_logged = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // One call into libmpv, so the library is loaded and linked as in the client.
    if (mpv_client_api_version() == 0)
        return 1;
    FirstPaint window;
    window.resize(1024, 768);
    window.show();
    return application.exec();
}
