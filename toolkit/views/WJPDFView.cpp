#include "toolkit/views/WJPDFView.h"

#include "platform/Bundle.h"

#include <QPainter>
#include <QtDebug>

WJPDFView::WJPDFView(const QString &pdfName, QWidget *parent) : QWidget(parent), m_document(this)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    const QString path = orvio::Bundle::pathForResource(pdfName, QStringLiteral("pdf"));
    if (path.isNull() || m_document.load(path) != QPdfDocument::Error::None || m_document.pageCount() < 1) {
        qWarning("WJPDFView: no pages in the bundle's PDF \"%s\"", qPrintable(pdfName));
        setGeometry(0, 0, 0, 0);
        return;
    }
    m_page = m_document.pageCount() - 1;
    setGeometry(QRect(QPoint(0, 0), m_document.pagePointSize(m_page).toSize()));
}

void WJPDFView::paintEvent(QPaintEvent *)
{
    if (m_page < 0 || width() <= 0 || height() <= 0)
        return;
    const QSizeF fitted = m_document.pagePointSize(m_page).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0),
                        fitted);
    const QSize pixels = (fitted * devicePixelRatioF()).toSize();
    if (m_rendered.size() != pixels) {
        m_rendered = m_document.render(m_page, pixels);
        m_rendered.setDevicePixelRatio(devicePixelRatioF());
    }
    QPainter painter(this);
    painter.drawImage(target, m_rendered);
}

// The view's meta-object code lives in this file's object rather than in the
// library's shared moc object, which every executable of the kit links: an
// executable that never shows a PDF page then neither carries the view nor
// loads QtPdf.
#include "moc_WJPDFView.cpp"
