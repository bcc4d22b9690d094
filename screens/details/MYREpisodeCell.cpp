/*
 * A clickable row for one episode. Its labels and separator are found by name once the form has
 * loaded. setNode() fills in the number and title. A left press followed by a left release inside
 * the row emits tapped(), and a resize stretches the title to the right edge and pins a one-pixel
 * separator to the bottom.
 */
#include "screens/details/MYREpisodeCell.h"

#include "screens/details/MYRDetailsColors.h"
#include "service/model/MYRNode.h"
#include "toolkit/views/WJFormLoader.h"

#include <QLabel>
#include <QMouseEvent>

MYREpisodeCell::MYREpisodeCell(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void MYREpisodeCell::awakeFromNib()
{
    m_numberLabel = WJOutlet<QLabel>(this, "numberLabel");
    m_titleLabel = WJOutlet<QLabel>(this, "titleLabel");
    m_separatorView = WJOutlet<QWidget>(this, "separatorView");
    if (m_numberLabel)
        MYRViewColors::setTextColor(m_numberLabel, MYRViewColors::readableTextColor(MYRDetailsColors::teal(), Qt::white));
    if (m_titleLabel)
        MYRViewColors::setTextColor(m_titleLabel, MYRDetailsColors::slate());
}

void MYREpisodeCell::setNode(const std::shared_ptr<MYRNode> &node)
{
    m_node = node;
    const auto fields = node ? node->fields() : nullptr;
    if (m_numberLabel)
        m_numberLabel->setText(fields ? fields->episodeValue() : QString());
    if (m_titleLabel)
        m_titleLabel->setText(node ? node->title() : QString());
}

void MYREpisodeCell::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MYREpisodeCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the row, or with another button, ends the gesture without a tap. The flag
    // is reset on every release.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        emit tapped();
}

// The title and the line under it take the row's width.
void MYREpisodeCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_titleLabel)
        m_titleLabel->resize(width() - m_titleLabel->x(), m_titleLabel->height());
    if (m_separatorView)
        m_separatorView->setGeometry(0, height() - 1, width(), 1);
}
