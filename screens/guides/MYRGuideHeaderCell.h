#pragma once

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <memory>

class MYRButton;
class MYRGuide;
class MYRLabel;
class MYRUserGuideDay;
class WJWebImageView;

class MYRGuideHeaderCellDelegate
{
public:
    virtual ~MYRGuideHeaderCellDelegate() = default;
    virtual void showUserGuideDay(const std::shared_ptr<MYRUserGuideDay> &day) = 0;
};

// The first row of the guide panel: the guide's banner, a status line and
// the action button (sign in, join, go to the current day, start again).
// Made from the form "MYRGuideHeaderCell".
class MYRGuideHeaderCell : public MYRCollectionViewCell, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "MYRGuideHeaderCell";

    explicit MYRGuideHeaderCell(QWidget *parent = nullptr);
    void awakeFromNib() override;

    MYRGuideHeaderCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(MYRGuideHeaderCellDelegate *delegate) { m_delegate = delegate; }

    // Shows the guide for the viewer's guide status (0-3) and current day.
    // A guide without a banner picture keeps the picture shown before.
    void setGuide(const std::shared_ptr<MYRGuide> &guide, const std::shared_ptr<MYRUserGuideDay> &currentUserGuideDay,
                  int status);
    // The button, by its guide action code.
    void startTapped();

    std::shared_ptr<MYRGuide> guide() const { return m_guide; }
    std::shared_ptr<MYRUserGuideDay> userGuideDay() const { return m_userGuideDay; }
    WJWebImageView *headerImageView() const { return m_headerImageView; }
    MYRLabel *statusLabel() const { return m_statusLabel; }
    MYRButton *button() const { return m_button; }

private:
    MYRGuideHeaderCellDelegate *m_delegate = nullptr;
    WJWebImageView *m_headerImageView = nullptr;
    MYRLabel *m_statusLabel = nullptr;
    MYRButton *m_button = nullptr;
    std::shared_ptr<MYRGuide> m_guide;
    std::shared_ptr<MYRUserGuideDay> m_userGuideDay;
};
