#include "shell/MYRLabel.h"

#include "shell/MYRFonts.h"
#include "toolkit/views/WJViewSubviews.h"

MYRLabel::MYRLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void MYRLabel::awakeFromNib()
{
    setFont(MYRFonts::fontForTag(WJView::tag(this), font()));
    // A form may not switch the label to rich text.
    setTextFormat(Qt::PlainText);
}
