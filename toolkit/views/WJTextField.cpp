/*
 * Sets the 15-point side insets once; vertical margins stay zero.
 */
#include "toolkit/views/WJTextField.h"

WJTextField::WJTextField(QWidget *parent) : QLineEdit(parent)
{
    setTextMargins(kTextInset, 0, kTextInset, 0);
}
