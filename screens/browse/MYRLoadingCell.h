#pragma once

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJAwakeFromNib.h"

class WJActivityIndicatorView;

// The cell of a row's or grid's trailing placeholder item: a turning spinner.
// Made from the form "MYRLoadingCell".
class MYRLoadingCell : public MYRCollectionViewCell, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "kLoadingCellIdentifier";
    static constexpr const char *kFormName = "MYRLoadingCell";

    explicit MYRLoadingCell(QWidget *parent = nullptr);

    void awakeFromNib() override;

    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }

private:
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
};
