#pragma once

#include "screens/browse/MYRCollectionViewCell.h"

class QLabel;

// One row of a facet's drop-down list: the value's name and, on the chosen
// row, a check mark. 44 points high with a light separator at its foot. Made
// in code, reuse identifier "MYRFiltersListCell".
class MYRFiltersListCell : public MYRCollectionViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "MYRFiltersListCell";
    static constexpr int kHeight = 44;

    explicit MYRFiltersListCell(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // Whether the row shows the check mark.
    void setChecked(bool checked);
    bool isChecked() const;

    QLabel *textLabel() const { return m_textLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_textLabel = nullptr;
    QLabel *m_accessoryView = nullptr;
    QWidget *m_separator = nullptr;
};
