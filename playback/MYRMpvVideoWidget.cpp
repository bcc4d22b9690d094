#include "playback/MYRMpvVideoWidget.h"

#include "playback/MYRMpvBackend.h"

#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QtDebug>

#include <mpv/client.h>
#include <mpv/render_gl.h>

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

MYRMpvVideoWidget::MYRMpvVideoWidget(MYRMpvBackend *backend, QWidget *parent)
    : QOpenGLWidget(parent), m_backend(backend)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The first GL widget shown in a window switches the window to GL
// composition, for which Qt gives it a new native window. The new one is not
// active (without a window manager nothing activates it), so the field the
// viewer types in would lose the keys: the window is activated again. Making
// every window ready for GL from its start would avoid the new native window
// but cost the start-up a GL context (150-270 ms with software GL).
void MYRMpvVideoWidget::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    const QPointer<QWidget> top = window();
    if (!top || top == this)
        return;
    QMetaObject::invokeMethod(
        this,
        [top] {
            if (top && top->isVisible() && !top->isActiveWindow())
                top->activateWindow();
        },
        Qt::QueuedConnection);
}

MYRMpvVideoWidget::~MYRMpvVideoWidget()
{
    // QOpenGLWidget's own destructor ends the GL context after this one has
    // run: its "about to be destroyed" must not call back into this part.
    if (QOpenGLContext *gl = context())
        disconnect(gl, nullptr, this, nullptr);
    freeRenderContext();
}

void MYRMpvVideoWidget::freeRenderContext()
{
    if (!m_render)
        return;
    makeCurrent();
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv_render_context_free(m_render);
    m_render = nullptr;
    doneCurrent();
    if (m_backend)
        m_backend->videoOutputGone();
}

void MYRMpvVideoWidget::setFramesShown(bool shown)
{
    if (m_framesShown == shown)
        return;
    m_framesShown = shown;
    // The frame already rendered while hidden is shown now.
    m_frameWaiting = shown;
    update();
}

void MYRMpvVideoWidget::initializeGL()
{
    if (m_render || !m_backend || !m_backend->m_mpv)
        return;
    mpv_opengl_init_params glParams{&procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glParams},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int status = mpv_render_context_create(&m_render, m_backend->m_mpv, params);
    if (status < 0) {
        qWarning("MYRMpvVideoWidget: no render context: %s", mpv_error_string(status));
        m_render = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(m_render, &MYRMpvVideoWidget::renderUpdate, this);
    // The widget's GL context goes when the widget moves to another window
    // (a picture taken out of its window and put back): mpv's render context
    // goes first, and the next initializeGL() makes one in the new context.
    // Kept, it would draw with the old context's objects: a black picture.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MYRMpvVideoWidget::freeRenderContext,
            Qt::UniqueConnection);
    m_backend->videoOutputReady();
}

void MYRMpvVideoWidget::renderUpdate(void *context)
{
    auto *widget = static_cast<MYRMpvVideoWidget *>(context);
    if (!widget->m_updateQueued.exchange(true))
        QMetaObject::invokeMethod(widget, "onRenderUpdate", Qt::QueuedConnection);
}

void MYRMpvVideoWidget::onRenderUpdate()
{
    m_updateQueued = false;
    if (!m_render)
        return;
    const uint64_t flags = mpv_render_context_update(m_render);
    if (flags & MPV_RENDER_UPDATE_FRAME) {
        m_frameWaiting = true;
        update();
    }
}

void MYRMpvVideoWidget::paintGL()
{
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    if (!m_render) {
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const qreal scale = devicePixelRatioF();
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), static_cast<int>(width() * scale),
                       static_cast<int>(height() * scale), 0};
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // mpv's output waits until its frame has been rendered (playback starts
    // only then), so a hidden frame is rendered too, and covered in black.
    mpv_render_context_render(m_render, params);
    const bool drewFrame = m_frameWaiting;
    m_frameWaiting = false;
    if (!m_framesShown) {
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    if (drewFrame) {
        ++m_framesDrawn;
        QMetaObject::invokeMethod(this, &MYRMpvVideoWidget::frameDrawn, Qt::QueuedConnection);
    }
}
