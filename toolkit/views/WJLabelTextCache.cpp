/*
 * Replaces a plain-text QLabel's painting with a cached pixmap. An event filter on the label
 * intercepts its paint events. When a key string built from the label's text and look matches the
 * last render, it draws the stored pixmap instead of letting the label draw itself. A changed key,
 * or no picture yet, renders a hidden twin label into a transparent pixmap. The cache is a child
 * QObject of the label, found again by object name.
 */
#include "toolkit/views/WJLabelTextCache.h"

#include <QEvent>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QTextDocument>

namespace {

// The object name by which of() finds a label's cache among its children.
constexpr const char *kCacheName = "WJLabelTextCache";

} // namespace

WJLabelTextCache::WJLabelTextCache(QLabel *label) : QObject(label), m_label(label)
{
    setObjectName(QString::fromLatin1(kCacheName));
    label->installEventFilter(this);
}

WJLabelTextCache::~WJLabelTextCache() = default;

WJLabelTextCache *WJLabelTextCache::attach(QLabel *label)
{
    if (!label)
        return nullptr;
    // A second attach returns the existing cache, so a label never gets a second filter.
    if (WJLabelTextCache *existing = of(label))
        return existing;
    return new WJLabelTextCache(label);
}

WJLabelTextCache *WJLabelTextCache::of(const QLabel *label)
{
    // FindDirectChildrenOnly keeps a cache belonging to a nested label from being returned.
    return label ? label->findChild<WJLabelTextCache *>(QString::fromLatin1(kCacheName), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

bool WJLabelTextCache::usable() const
{
    // Labels showing a pixmap, a movie or no text are painted by QLabel itself.
    if (m_label->text().isEmpty() || !m_label->pixmap().isNull() || m_label->movie())
        return false;
    switch (m_label->textFormat()) {
    case Qt::PlainText:
        return true;
    case Qt::AutoText:
        // AutoText is cached only while the text is not rich text.
        return !Qt::mightBeRichText(m_label->text());
    default:
        return false;
    }
}

QString WJLabelTextCache::contentKey() const
{
    const QMargins margins = m_label->contentsMargins();
    // Any change to a listed property gives a new key and a fresh render. Margin and indent share
    // one field, for example margin 2 and indent 5 give 2005.
    return QStringLiteral("%1|%2|%3x%4@%5|%6|%7|%8|%9|%10|%11")
        .arg(m_label->font().toString())
        .arg(m_label->palette().cacheKey())
        .arg(m_label->width())
        .arg(m_label->height())
        .arg(m_label->devicePixelRatioF())
        .arg(int(m_label->alignment()))
        .arg(m_label->wordWrap())
        .arg(QStringLiteral("%1,%2,%3,%4").arg(margins.left()).arg(margins.top()).arg(margins.right()).arg(
            margins.bottom()))
        .arg(m_label->margin() * 1000 + m_label->indent())
        .arg(m_label->isEnabled())
        .arg(int(m_label->layoutDirection()))
        + QLatin1Char('|') + m_label->text();
}

void WJLabelTextCache::paintPicture()
{
    // A widget must not be rendered inside its own paint: a twin label out of
    // any window, with the label's resolved look, paints the text.
    if (!m_twin)
        m_twin = std::make_unique<QLabel>();
    QLabel &twin = *m_twin;
    twin.setStyle(m_label->style());
    twin.setFont(m_label->font());
    twin.setPalette(m_label->palette());
    twin.setForegroundRole(m_label->foregroundRole());
    twin.setLayoutDirection(m_label->layoutDirection());
    twin.setEnabled(m_label->isEnabled());
    twin.setFrameStyle(m_label->frameStyle());
    twin.setLineWidth(m_label->lineWidth());
    twin.setMidLineWidth(m_label->midLineWidth());
    twin.setContentsMargins(m_label->contentsMargins());
    twin.setMargin(m_label->margin());
    twin.setIndent(m_label->indent());
    twin.setAlignment(m_label->alignment());
    twin.setWordWrap(m_label->wordWrap());
    twin.setTextFormat(m_label->textFormat());
    twin.setText(m_label->text());
    // The twin takes the label's size so that wrapping and alignment match.
    twin.resize(m_label->size());
    const qreal ratio = m_label->devicePixelRatioF();
    // The buffer is sized in device pixels: a 100x20 label at ratio 2 gets 200x40. Setting the
    // ratio keeps the drawing in logical coordinates.
    QPixmap picture(m_label->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // The label's paint (frame and text), without any background.
    twin.render(&picture, QPoint(), QRegion(twin.rect()), QWidget::RenderFlags());
    m_picture = picture;
}

bool WJLabelTextCache::eventFilter(QObject *watched, QEvent *event)
{
    // Other events, and labels that are not usable, go through unchanged.
    if (watched != m_label || event->type() != QEvent::Paint || !usable())
        return QObject::eventFilter(watched, event);
    // Painted into anything but a raster device (the screen's backing store, a
    // pixmap), such as an engine that reads the text items drawn, the label
    // paints itself.
    QPainter painter(m_label);
    if (!painter.isActive() || painter.paintEngine()->type() != QPaintEngine::Raster) {
        // The painter is ended first so that the label's own paintEvent can open its own painter.
        painter.end();
        return QObject::eventFilter(watched, event);
    }
    const QString key = contentKey();
    if (key != m_key || m_picture.isNull()) {
        paintPicture();
        m_key = key;
        // m_renders counts the real renders, which shows how often the cache missed.
        ++m_renders;
    }
    painter.drawPixmap(0, 0, m_picture);
    // Returning true consumes the paint event, so QLabel::paintEvent does not draw the text again.
    return true;
}
