/*
 * Builds the controls' own style sheet and close mark, and keeps the top bar's title shortened to
 * its width. styleSheet() fills the black of both bars from kBarAlpha, and closeMarkIcon() paints
 * one cross pixmap for each screen scale. MYRPlayerTitleLabel keeps the whole title in m_title and
 * runs fit() again after each resize, show, font change or style change, so text() holds the part
 * that fits the current width.
 */
#include "playback/MYRPlayerControlsLook.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace MYRPlayerControlsLook {

QString styleSheet()
{
    // kBarAlpha is 224 of 255, about 0.878, which is the 88 % black of the bars; it fills the %1
    // shared by both bar selectors.
    const QString bar = QStringLiteral("rgba(0, 0, 0, %1)").arg(kBarAlpha);
    return QStringLiteral(
               "#topBarView, #bottomBarView { background-color: %1; border: none; }\n"
               "#topBarColorView { background-color: rgb(0, 201, 201); border: none; }\n"
               "#bottomBarRow { background: transparent; border: none; }\n"
               "#topBarView > #titleLabel { color: rgb(92, 115, 138); background: transparent; border: none; }\n"
               "#playlistView QLabel { color: white; }\n"
               "#timerLabel, #durationLabel { color: white; background: transparent; border: none; }\n"
               "#closeButton, #actionButton { background: transparent; border: none; padding: 0; }\n"
               "#playlistButton { color: white; background: transparent; border: none; }\n"
               "#playlistButton:checked { background-color: rgba(0, 201, 201, 90); }\n"
               "#playlistButton:disabled { color: rgb(170, 170, 170); }\n"
               "#slider::groove:horizontal { height: 4px; background: rgb(200, 200, 200); border-radius: 2px; }\n"
               "#slider::sub-page:horizontal { background: rgb(0, 201, 201); border-radius: 2px; }\n"
               "#slider::handle:horizontal { width: 16px; margin: -6px 0; border-radius: 8px; background: white; }\n"
               "#slider::handle:horizontal:disabled { background: rgb(170, 170, 170); }\n")
        .arg(bar);
}

QIcon closeMarkIcon()
{
    QIcon icon;
    // Each ratio gets its own pixmap. At 2.0 the 24-point mark is 48 × 48 pixels, and
    // setDevicePixelRatio keeps the drawing in points, so the same line coordinates serve every
    // scale.
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        QPixmap pixmap(QSize(kCloseMarkSize, kCloseMarkSize) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // The pen is 3 wide with round caps, so half of it (1.5) reaches past each end point; an
        // inset of 2.5 keeps the caps inside the pixmap, and on 24 points the strokes run from 2.5
        // to 21.5.
        const qreal inset = 2.5;
        const qreal far = kCloseMarkSize - inset;
        painter.drawLine(QPointF(inset, inset), QPointF(far, far));
        painter.drawLine(QPointF(far, inset), QPointF(inset, far));
        painter.end();
        // The same pixmap goes in as Normal and as Active, so the mark looks the same whether or
        // not the button is hovered or focused.
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Active);
    }
    return icon;
}

} // namespace MYRPlayerControlsLook

MYRPlayerTitleLabel::MYRPlayerTitleLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Any width the bar gives; the text is shortened to it.
    setMinimumWidth(1);
    // An Ignored horizontal policy lets the layout give the label any width, so the size hint of a
    // long title never widens the bar.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void MYRPlayerTitleLabel::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    fit();
}

void MYRPlayerTitleLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void MYRPlayerTitleLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    fit();
}

void MYRPlayerTitleLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new font or style changes the width of the glyphs, so the shortened text has to be
    // measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fit();
}

void MYRPlayerTitleLabel::fit()
{
    // Until it is on screen its width is not the bar's yet: the whole title.
    const QString shown = isVisible()
                              ? QFontMetrics(font()).elidedText(m_title, Qt::ElideRight, contentsRect().width())
                              : m_title;
    // Setting the text only when it changes means a resize that keeps the same shortened text does
    // not set the text again.
    if (shown != text())
        setText(shown);
}
