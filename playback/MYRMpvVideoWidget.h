#pragma once

#include <QOpenGLWidget>

#include <atomic>

struct mpv_render_context;
class MYRMpvBackend;

// The picture of an mpv backend, drawn through mpv's render API (OpenGL) into
// a QOpenGLWidget, so that ordinary widgets (the player controls) can lie over
// it. mpv's "new frame" callback comes on one of its threads and queues one
// repaint; painting happens on the GUI thread in paintGL().
class MYRMpvVideoWidget : public QOpenGLWidget
{
    Q_OBJECT
public:
    MYRMpvVideoWidget(MYRMpvBackend *backend, QWidget *parent = nullptr);
    ~MYRMpvVideoWidget() override;

    // Frames are drawn only while shown; otherwise the widget is black.
    void setFramesShown(bool shown);
    bool framesShown() const { return m_framesShown; }
    // Frames drawn since the widget was made (0 before the first picture).
    int framesDrawn() const { return m_framesDrawn; }

signals:
    // A frame of the media was drawn (emitted after the paint).
    void frameDrawn();

protected:
    void showEvent(QShowEvent *event) override;
    void initializeGL() override;
    void paintGL() override;

private:
    static void renderUpdate(void *context);
    Q_INVOKABLE void onRenderUpdate();
    void freeRenderContext();

    MYRMpvBackend *m_backend;
    mpv_render_context *m_render = nullptr;
    std::atomic_bool m_updateQueued{false};
    bool m_framesShown = false;
    bool m_frameWaiting = false;
    int m_framesDrawn = 0;
};
