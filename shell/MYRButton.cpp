/*
 * Gives each form button the type face its tag picks, at the form's size.
 */
#include "shell/MYRButton.h"

#include "shell/MYRFonts.h"
#include "toolkit/views/WJViewSubviews.h"

MYRButton::MYRButton(QWidget *parent) : QPushButton(parent) {}

void MYRButton::awakeFromNib()
{
    setFont(MYRFonts::fontForTag(WJView::tag(this), font()));
}
