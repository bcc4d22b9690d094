#pragma once

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <memory>

class MYRGuide;
class MYRUserGuide;
class QLabel;
class WJWebImageView;

// The guide tile of guide rows and the guides grid: the guide's picture, its
// title and its length in days. Shows either a guide or a guide the viewer
// follows. Made from the form "MYRGuideCell".
class MYRGuideCell : public MYRCollectionViewCell, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "kMYRGuideCellIdentifier";
    static constexpr const char *kFormName = "MYRGuideCell";
    // The title takes at most this height.
    static constexpr int kTitleMaxHeight = 42;

    explicit MYRGuideCell(QWidget *parent = nullptr);

    void awakeFromNib() override;
    void prepareForReuse() override;

    std::shared_ptr<MYRUserGuide> userGuide() const { return m_userGuide; }
    void setUserGuide(const std::shared_ptr<MYRUserGuide> &userGuide);
    std::shared_ptr<MYRGuide> guide() const { return m_guide; }
    void setGuide(const std::shared_ptr<MYRGuide> &guide);

    WJWebImageView *imageView() const { return m_imageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *durationLabel() const { return m_durationLabel; }

private:
    // What setUserGuide() and setGuide() share, for either kind of guide.
    template <typename Guide> void show(const Guide *guide);

    WJWebImageView *m_imageView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_durationLabel = nullptr;
    std::shared_ptr<MYRUserGuide> m_userGuide;
    std::shared_ptr<MYRGuide> m_guide;
};
