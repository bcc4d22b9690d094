/*
 * Implements the guide tile. awakeFromNib() finds the form's children by object name, makes the
 * labels plain text and sets their colours and a default cover. The two setters store their guide
 * and share one template that fills in the title, cover and day count. prepareForReuse() clears
 * both guides and the image so that a recycled tile starts blank.
 */
#include "screens/guides/MYRGuideCell.h"

#include "screens/MYRBundleImages.h"
#include "screens/browse/MYRLabelFitting.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRViewColors.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRUserGuide.h"
#include "toolkit/WJStringAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h" // completes WJWebImageView.h
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJWebImageView.h"

#include <QLabel>

MYRGuideCell::MYRGuideCell(QWidget *parent) : MYRCollectionViewCell(parent) {}

void MYRGuideCell::awakeFromNib()
{
    m_imageView = WJOutlet<WJWebImageView>(this, QStringLiteral("imageView"));
    m_titleLabel = WJOutlet<QLabel>(this, QStringLiteral("titleLabel"));
    m_durationLabel = WJOutlet<QLabel>(this, QStringLiteral("durationLabel"));
    // Plain text makes guide titles show literally, without Qt reading them as rich text.
    for (QLabel *label : {m_titleLabel, m_durationLabel}) {
        if (label)
            label->setTextFormat(Qt::PlainText);
    }
    MYRViewColors::setTextColor(m_titleLabel, QColor(51, 51, 51));
    MYRViewColors::setTextColor(m_durationLabel, QColor(0, 201, 201));
    if (m_imageView)
        m_imageView->setDefaultImage(MYRBundleImages::named(QStringLiteral("defaultTitleCover.png")));
}

void MYRGuideCell::prepareForReuse()
{
    MYRCollectionViewCell::prepareForReuse();
    // Each null setter runs show() with no guide, and that writes "0 DAYS" into the duration
    // label.
    setUserGuide(nullptr);
    setGuide(nullptr);
    if (m_imageView)
        m_imageView->removeImage();
}

void MYRGuideCell::setUserGuide(const std::shared_ptr<MYRUserGuide> &userGuide)
{
    m_userGuide = userGuide;
    show(userGuide.get());
}

void MYRGuideCell::setGuide(const std::shared_ptr<MYRGuide> &guide)
{
    m_guide = guide;
    show(guide.get());
}

template <typename Guide> void MYRGuideCell::show(const Guide *guide)
{
    // An empty title leaves the label as it was; no guide reads as 0 days.
    const QString title = guide ? guide->title() : QString();
    if (WJStringAdditions::isNotEmpty(title) && m_titleLabel)
        m_titleLabel->setText(title);
    const QString picture = guide ? guide->mediumImageURL() : QString();
    if (WJStringAdditions::isNotEmpty(picture) && m_imageView)
        m_imageView->loadFromURL(picture, true, MYRTitleCell::kCoverCachingTime);
    if (m_durationLabel)
        m_durationLabel->setText(QStringLiteral("%1 DAYS").arg(guide ? guide->total_days() : 0));
    // This runs even when the title was not replaced, so the height follows whatever text the
    // label now holds, capped at kTitleMaxHeight (42).
    MYRLabelFitting::fitHeight(m_titleLabel, kTitleMaxHeight);
}
