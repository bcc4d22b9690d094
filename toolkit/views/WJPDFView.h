#pragma once

#include <QImage>
#include <QPdfDocument>
#include <QWidget>

// A white view showing the last page of a PDF document of the bundle
// (":/bundle/<name>.pdf"), sized to that page (in points, origin 0, 0) and
// drawn scaled into the view's bounds, upright, centred, keeping its aspect
// ratio. A missing or empty document leaves an empty white view of no size.
class WJPDFView : public QWidget
{
    Q_OBJECT

public:
    explicit WJPDFView(const QString &pdfName, QWidget *parent = nullptr);

    // The page shown (0-based), -1 when there is none.
    int page() const { return m_page; }
    const QPdfDocument &document() const { return m_document; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPdfDocument m_document;
    int m_page = -1;
    QImage m_rendered; // the page at the size last drawn
};
