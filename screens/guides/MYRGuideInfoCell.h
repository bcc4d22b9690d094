#pragma once

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <memory>

class MYRGuide;
class QLabel;
class QTextDocument;

// The guide's description in the guide panel. A line of 1 to 14 characters
// reads as a heading (Medium, 18 points, slate blue, a blank line before); a
// longer line is body text (Book, 15 points, grey); empty lines are dropped.
// Made from the form "MYRGuideInfoCell".
class MYRGuideInfoCell : public MYRCollectionViewCell, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "MYRGuideInfoCell";
    // Lines up to this length are headings.
    static constexpr int kHeadingMaxLength = 14;

    explicit MYRGuideInfoCell(QWidget *parent = nullptr);
    void awakeFromNib() override;

    // The description of `guide` (its fields' body value).
    void setGuide(const std::shared_ptr<MYRGuide> &guide);

    // The styled description; its text is never read as markup.
    static std::unique_ptr<QTextDocument> attributedStringForText(const QString &text);
    // The height of that text at `width`, no padding.
    static int heightForText(const QString &text, int width);

    QLabel *descriptionLabel() const { return m_descriptionLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_descriptionLabel = nullptr;
};
