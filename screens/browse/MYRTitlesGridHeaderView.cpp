#include "screens/browse/MYRTitlesGridHeaderView.h"

#include "screens/browse/MYRTitlesGridView.h"
#include "screens/browse/MYRViewColors.h"
#include "shell/MYRFonts.h"
#include "toolkit/views/WJLabelAdditions.h"
#include "toolkit/views/WJViewFrame.h"

#include <QLabel>
#include <QPushButton>

namespace {

QFont faceAt(const char *face, int size)
{
    QFont sized;
    sized.setPixelSize(size);
    return MYRFonts::fontWithName(QString::fromLatin1(face), sized);
}

QLabel *makeLabel(QWidget *parent, const char *face)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFont(faceAt(face, 12));
    // A sheet of the label's own: a sheet of a frame around the screens would
    // otherwise override its palette. Red 191, green 189, blue 189, darkened as
    // far as it must be to read on the screens' grey.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(MYRViewColors::readableTextColor(QColor(191, 189, 189),
                                                                   MYRViewColors::screenBackgroundColor())
                                      .name()));
    return label;
}

} // namespace

MYRTitlesGridHeaderView::MYRTitlesGridHeaderView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground); // clear
    m_label = makeLabel(this, "Avenir-Medium");
    m_label->setGeometry(25, 25, std::max(0, width() - 20), 20);
    m_detail = makeLabel(this, "Avenir-Book");
    m_detail->setGeometry(m_label->geometry());

    m_clearFiltersButton = new QPushButton(QStringLiteral("CLEAR FILTER(S)"), this);
    m_clearFiltersButton->setObjectName(QStringLiteral("clearFiltersButton"));
    m_clearFiltersButton->setGeometry(875, 19, 125, 22);
    m_clearFiltersButton->setFont(faceAt("Avenir-Medium", 12));
    m_clearFiltersButton->setCursor(Qt::PointingHandCursor);
    // The button's own sheet: a 1-point border and title in red 92, green 115,
    // blue 138, the title dimmed while pressed.
    m_clearFiltersButton->setStyleSheet(QStringLiteral(
        "QPushButton { background: transparent; border: 1px solid rgb(92, 115, 138); color: rgb(92, 115, 138); "
        "padding: 0px; } QPushButton:pressed { color: rgba(127, 72, 102, 128); }"));
    connect(m_clearFiltersButton, &QPushButton::clicked, this, &MYRTitlesGridHeaderView::clearFiltersTapped);
    m_clearFiltersButton->hide();
}

void MYRTitlesGridHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button keeps its place from the right edge on a narrower screen.
    WJView::setX(m_clearFiltersButton, std::min(875, width() - 125 - 24));
}

void MYRTitlesGridHeaderView::prepareForReuse()
{
    setLabelText(QString());
    setDetailText(QString());
    m_clearFiltersButton->hide();
}

void MYRTitlesGridHeaderView::setLabelText(const QString &text)
{
    m_label->setText(text);
    WJLabel::adjustWidthToContent(m_label);
}

void MYRTitlesGridHeaderView::setDetailText(const QString &text)
{
    m_detail->setText(text);
    WJLabel::adjustWidthToContent(m_detail);
    WJView::setX(m_detail, m_label->geometry().x() + m_label->width() + 5);
}

void MYRTitlesGridHeaderView::clearFiltersTapped()
{
    if (m_titlesGridView)
        m_titlesGridView->clearFiltersTapped();
}
