/*
 * Loads libmpv with dlopen the first time any of its functions is needed and resolves each name in
 * ORVIO_MPV_FUNCTIONS into a table of pointers. It then defines C functions with libmpv's own
 * names that forward to that table. functions() runs the load once through std::call_once, so
 * concurrent first callers block until it ends. The table is filled before g_loaded is set with
 * release, and readers load g_loaded with acquire, so any thread that sees it true sees every
 * pointer. When the library is not usable, each forwarder returns a fallback: nullptr, 0, a fixed
 * text or MPV_ERROR_UNINITIALIZED.
 */
#include "playback/MYRMpvLibrary.h"

#include "platform/MainQueue.h"

#include <QPointer>
#include <QThreadPool>
#include <QtDebug>

#include <mpv/client.h>
#include <mpv/render.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>

// Every libmpv function the app calls. A function added to a call site must
// be added here, or the link fails on its name.
#define ORVIO_MPV_FUNCTIONS(X)                                                                                        \
    X(mpv_client_api_version)                                                                                         \
    X(mpv_error_string)                                                                                               \
    X(mpv_create)                                                                                                     \
    X(mpv_initialize)                                                                                                 \
    X(mpv_terminate_destroy)                                                                                          \
    X(mpv_set_option_string)                                                                                          \
    X(mpv_command)                                                                                                    \
    X(mpv_command_async)                                                                                              \
    X(mpv_set_property)                                                                                               \
    X(mpv_set_property_string)                                                                                        \
    X(mpv_get_property)                                                                                               \
    X(mpv_observe_property)                                                                                           \
    X(mpv_request_log_messages)                                                                                       \
    X(mpv_wait_event)                                                                                                 \
    X(mpv_set_wakeup_callback)                                                                                        \
    X(mpv_render_context_create)                                                                                      \
    X(mpv_render_context_set_update_callback)                                                                         \
    X(mpv_render_context_update)                                                                                      \
    X(mpv_render_context_render)                                                                                      \
    X(mpv_render_context_free)

namespace {

// One pointer per listed function, typed with decltype of the declaration in mpv's headers, so a
// pointer and the function it calls share one signature.
struct Functions
{
#define ORVIO_MPV_POINTER(name) decltype(&::name) name = nullptr;
    ORVIO_MPV_FUNCTIONS(ORVIO_MPV_POINTER)
#undef ORVIO_MPV_POINTER
};

// Stays all null unless openLibrary found every name; only read through functions(), which hands
// it out once g_loaded is true.
Functions g_functions;
std::atomic<bool> g_loaded{false};
std::atomic<bool> g_attempted{false}; // the load has run, whatever its outcome
QString g_error; // written by the load only, before g_attempted
// Guards loadOnce, so dlopen runs at most once per process, whichever thread calls first.
std::once_flag g_loadOnce;

void openLibrary()
{
    // The name is built from digits and ASCII letters only, so Latin-1 encodes it without loss.
    const QByteArray file = MYRMpvLibrary::fileName().toLatin1();
    // Never closed: the library's threads and callbacks live as long as the process.
    void *library = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves all of the library's symbols here, so a missing dependency fails at this
    // point rather than at a later call.
    if (!library) {
        g_error = QString::fromLocal8Bit(dlerror());
        qWarning().noquote() << "The player library could not be loaded:" << g_error;
        return;
    }
    // Names are resolved into a local table, so a partial set of pointers never reaches
    // g_functions.
    Functions found;
    bool complete = true;
#define ORVIO_MPV_RESOLVE(name)                                                                                       \
    found.name = reinterpret_cast<decltype(found.name)>(dlsym(library, #name));                                       \
    if (!found.name) {                                                                                                \
        complete = false;                                                                                             \
        g_error = QStringLiteral("%1 lacks %2").arg(QString::fromLatin1(file), QStringLiteral(#name));                \
    }
    // Each missing name overwrites g_error, so the message names the last function not found; all
    // names are still tried.
    ORVIO_MPV_FUNCTIONS(ORVIO_MPV_RESOLVE)
#undef ORVIO_MPV_RESOLVE
    if (!complete) {
        qWarning().noquote() << "The player library is not usable:" << g_error;
        return;
    }
    // The copy must come before the release store below, or a reader seeing g_loaded true could
    // read null pointers.
    g_functions = found;
    g_loaded.store(true, std::memory_order_release);
}

// The load, run once; `g_attempted` tells readers of g_error that it is written.
void loadOnce()
{
    openLibrary();
    // Set whether openLibrary succeeded or not, so loadError() can report a failure; its release
    // pairs with the acquire in loadError().
    g_attempted.store(true, std::memory_order_release);
}

// The functions, loaded on first need; nullptr when libmpv is not usable.
const Functions *functions()
{
    std::call_once(g_loadOnce, loadOnce);
    // After call_once returns, the load has ended on some thread, so g_loaded is final here.
    return g_loaded.load(std::memory_order_acquire) ? &g_functions : nullptr;
}

} // namespace

namespace MYRMpvLibrary {

QString fileName()
{
    // libmpv's file name carries the major version of its client API.
    return QStringLiteral("libmpv.so.%1").arg(MPV_CLIENT_API_VERSION >> 16);
}

bool load()
{
    // Blocks the calling thread until the load has ended if another thread is running it.
    return functions() != nullptr;
}

void preloadInBackground()
{
    // A quick exit when already loaded; otherwise a pool task is queued, and if the load has
    // already run or is running, call_once makes that task wait or return at once.
    if (g_loaded.load(std::memory_order_acquire))
        return;
    orvio::MainQueue::startOnPool(QThreadPool::globalInstance(), [] { load(); });
}

void whenLoaded(QObject *context, std::function<void()> then)
{
    // When the library is loaded, `then` runs synchronously, before whenLoaded returns, and
    // `context` is not checked.
    if (isLoaded()) {
        then();
        return;
    }
    orvio::MainQueue::startOnPool(QThreadPool::globalInstance(),
                                  [context = QPointer<QObject>(context), then = std::move(then)]() mutable {
                                      // The outcome is not passed on: `then` runs after a failed
                                      // load too, so it must ask isLoaded() itself.
                                      load();
                                      // Read on the GUI thread only: the context is an object of that thread.
                                      orvio::MainQueue::async([context, then = std::move(then)] {
                                          // The QPointer is null if the context was destroyed
                                          // while the load ran, and `then` is then dropped.
                                          if (context)
                                              then();
                                      });
                                  });
}

bool isLoaded()
{
    // Does not trigger a load; false both before the load and after a failed one.
    return g_loaded.load(std::memory_order_acquire);
}

QString loadError()
{
    // Never loads: before the load has run there is no failure to tell.
    return g_attempted.load(std::memory_order_acquire) ? g_error : QString();
}

} // namespace MYRMpvLibrary

// The libmpv API the app calls, forwarded to the loaded library.
extern "C" {

unsigned long mpv_client_api_version(void)
{
    const Functions *f = functions();
    // 0 reports no API version when the library is not usable.
    return f ? f->mpv_client_api_version() : 0;
}

const char *mpv_error_string(int error)
{
    const Functions *f = functions();
    // A fixed static text, so callers may print it like libmpv's own strings.
    return f ? f->mpv_error_string(error) : "the player library is not loaded";
}

mpv_handle *mpv_create(void)
{
    const Functions *f = functions();
    // nullptr is what callers already handle when libmpv cannot make a core.
    return f ? f->mpv_create() : nullptr;
}

// The functions below take a core or a render context, which only a loaded
// library can have made: without one they report the error libmpv gives an
// unusable core.
int mpv_initialize(mpv_handle *ctx)
{
    const Functions *f = functions();
    return f ? f->mpv_initialize(ctx) : MPV_ERROR_UNINITIALIZED;
}

void mpv_terminate_destroy(mpv_handle *ctx)
{
    // Functions returning void have nothing to report, so they do nothing without the library.
    if (const Functions *f = functions())
        f->mpv_terminate_destroy(ctx);
}

int mpv_set_option_string(mpv_handle *ctx, const char *name, const char *data)
{
    const Functions *f = functions();
    return f ? f->mpv_set_option_string(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_command(mpv_handle *ctx, const char **args)
{
    const Functions *f = functions();
    return f ? f->mpv_command(ctx, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_command_async(mpv_handle *ctx, uint64_t reply_userdata, const char **args)
{
    const Functions *f = functions();
    return f ? f->mpv_command_async(ctx, reply_userdata, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property(mpv_handle *ctx, const char *name, mpv_format format, void *data)
{
    const Functions *f = functions();
    return f ? f->mpv_set_property(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property_string(mpv_handle *ctx, const char *name, const char *data)
{
    const Functions *f = functions();
    return f ? f->mpv_set_property_string(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_get_property(mpv_handle *ctx, const char *name, mpv_format format, void *data)
{
    const Functions *f = functions();
    return f ? f->mpv_get_property(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_observe_property(mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format)
{
    const Functions *f = functions();
    return f ? f->mpv_observe_property(mpv, reply_userdata, name, format) : MPV_ERROR_UNINITIALIZED;
}

int mpv_request_log_messages(mpv_handle *ctx, const char *min_level)
{
    const Functions *f = functions();
    return f ? f->mpv_request_log_messages(ctx, min_level) : MPV_ERROR_UNINITIALIZED;
}

mpv_event *mpv_wait_event(mpv_handle *ctx, double timeout)
{
    const Functions *f = functions();
    // Returns nullptr rather than an event when the library is not loaded.
    return f ? f->mpv_wait_event(ctx, timeout) : nullptr;
}

void mpv_set_wakeup_callback(mpv_handle *ctx, void (*cb)(void *d), void *d)
{
    if (const Functions *f = functions())
        f->mpv_set_wakeup_callback(ctx, cb, d);
}

int mpv_render_context_create(mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params)
{
    const Functions *f = functions();
    return f ? f->mpv_render_context_create(res, mpv, params) : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_set_update_callback(mpv_render_context *ctx, mpv_render_update_fn callback,
                                            void *callback_ctx)
{
    if (const Functions *f = functions())
        f->mpv_render_context_set_update_callback(ctx, callback, callback_ctx);
}

// 0 carries no update flags, so the caller is asked for no new frame.
uint64_t mpv_render_context_update(mpv_render_context *ctx)
{
    const Functions *f = functions();
    return f ? f->mpv_render_context_update(ctx) : 0;
}

int mpv_render_context_render(mpv_render_context *ctx, mpv_render_param *params)
{
    const Functions *f = functions();
    return f ? f->mpv_render_context_render(ctx, params) : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_free(mpv_render_context *ctx)
{
    // Frees nothing without the library; a render context can only come from a loaded one.
    if (const Functions *f = functions())
        f->mpv_render_context_free(ctx);
}

} // extern "C"
