/*
 * Builds the row's label, hidden check image and one-point separator once, then lays them out from
 * the right edge inward on every resize. The check's visibility is itself the checked state. The
 * label's colour comes from its own style sheet rather than its palette.
 */
#include "screens/browse/MYRFiltersListCell.h"

#include "screens/MYRBundleImages.h"
#include "screens/browse/MYRColorView.h"
#include "shell/MYRFonts.h"

#include <QLabel>
#include <QPixmap>

namespace {

constexpr int kTextInset = 15;

} // namespace

MYRFiltersListCell::MYRFiltersListCell(QWidget *parent) : MYRCollectionViewCell(parent)
{
    // The current width is kept, and the height is fixed at 44.
    resize(width(), kHeight);
    m_textLabel = new QLabel(this);
    m_textLabel->setTextFormat(Qt::PlainText);
    QFont sized;
    sized.setPixelSize(16);
    m_textLabel->setFont(MYRFonts::fontWithName(QStringLiteral("Avenir-Book"), sized));
    // The label's own sheet: a sheet of a frame around the screens would otherwise override its palette.
    m_textLabel->setStyleSheet(QStringLiteral("color: rgb(92, 115, 138); background: transparent;"));

    // A missing image gives an empty pixmap, so the check takes no room and the label reaches
    // nearly to the inset.
    const QImage check = MYRBundleImages::named(QStringLiteral("yoga_checkmark.png"));
    m_accessoryView = new QLabel(this);
    m_accessoryView->setPixmap(QPixmap::fromImage(check));
    m_accessoryView->resize(check.size());
    m_accessoryView->hide();

    auto *separator = new MYRColorView(this);
    separator->setColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    m_separator = separator;
}

void MYRFiltersListCell::resizeEvent(QResizeEvent *event)
{
    MYRCollectionViewCell::resizeEvent(event);
    const int accessoryX = width() - kTextInset - m_accessoryView->width();
    // With width 320 and a 20-wide check, accessoryX is 285 and the label spans 285 - 15 - 8 =
    // 262. Its height of 43 leaves the bottom line to the separator.
    m_textLabel->setGeometry(kTextInset, 0, std::max(0, accessoryX - kTextInset - 8), kHeight - 1);
    m_accessoryView->move(accessoryX, (kHeight - m_accessoryView->height()) / 2);
    m_separator->setGeometry(0, kHeight - 1, width(), 1);
}

void MYRFiltersListCell::setText(const QString &text)
{
    m_textLabel->setText(text);
}

QString MYRFiltersListCell::text() const
{
    return m_textLabel->text();
}

void MYRFiltersListCell::setChecked(bool checked)
{
    m_accessoryView->setVisible(checked);
}

bool MYRFiltersListCell::isChecked() const
{
    // isHidden, not isVisible, so a cell reports checked before it is shown on screen.
    return !m_accessoryView->isHidden();
}
