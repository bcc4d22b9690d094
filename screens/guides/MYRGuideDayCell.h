#pragma once

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <memory>

class MYRGuideDay;
class QLabel;

// One day in the guide panel's list: its title, its metadata line and the
// completed mark. Made from the form "MYRGuideDayCell".
class MYRGuideDayCell : public MYRCollectionViewCell, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "MYRGuideDayCell";

    explicit MYRGuideDayCell(QWidget *parent = nullptr);
    void awakeFromNib() override;
    void prepareForReuse() override;

    void configureWithGuideDay(const std::shared_ptr<MYRGuideDay> &day, bool completed);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *infoLabel() const { return m_infoLabel; }
    // Shows "yoga_checkmark" for a completed day, nothing otherwise.
    QLabel *imageView() const { return m_imageView; }

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    QLabel *m_imageView = nullptr;
};
