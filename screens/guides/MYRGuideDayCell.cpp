/*
 * Implements a day row in the guide panel's list. awakeFromNib() binds the labels from the form,
 * configureWithGuideDay() writes the title, the metadata and a checkmark for a completed day, and
 * prepareForReuse() empties all three so a recycled row shows nothing stale.
 */
#include "screens/guides/MYRGuideDayCell.h"

#include "screens/MYRBundleImages.h"
#include "service/model/MYRGuideDay.h"
#include "toolkit/views/WJFormLoader.h"

#include <QLabel>
#include <QPixmap>

MYRGuideDayCell::MYRGuideDayCell(QWidget *parent) : MYRCollectionViewCell(parent) {}

void MYRGuideDayCell::awakeFromNib()
{
    m_titleLabel = WJOutlet<QLabel>(this, QStringLiteral("titleLabel"));
    m_infoLabel = WJOutlet<QLabel>(this, QStringLiteral("infoLabel"));
    m_imageView = WJOutlet<QLabel>(this, QStringLiteral("imageView"));
    // Plain text keeps day titles and metadata from being read as rich text.
    for (QLabel *label : {m_titleLabel, m_infoLabel}) {
        if (label)
            label->setTextFormat(Qt::PlainText);
    }
    if (m_imageView)
        m_imageView->setScaledContents(true);
}

void MYRGuideDayCell::prepareForReuse()
{
    MYRCollectionViewCell::prepareForReuse();
    if (m_imageView)
        m_imageView->clear();
    if (m_titleLabel)
        m_titleLabel->clear();
    if (m_infoLabel)
        m_infoLabel->clear();
}

void MYRGuideDayCell::configureWithGuideDay(const std::shared_ptr<MYRGuideDay> &day, bool completed)
{
    // With auto-fill off, Qt does not paint the cell's background with the palette colour.
    setAutoFillBackground(false);
    // A null day empties both labels and still clears or sets the mark according to `completed`.
    if (m_titleLabel)
        m_titleLabel->setText(day ? day->title() : QString());
    if (m_infoLabel)
        m_infoLabel->setText(day ? day->metadataString() : QString());
    if (!m_imageView)
        return;
    if (completed)
        m_imageView->setPixmap(QPixmap::fromImage(MYRBundleImages::named(QStringLiteral("yoga_checkmark.png"))));
    else
        m_imageView->clear();
}
