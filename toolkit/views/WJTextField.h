#pragma once

#include <QLineEdit>

// The system's text field: a QLineEdit whose text, placeholder and editing
// area sit 15 points in from both sides. Forms get it for every QLineEdit
// (WJFormLoader registers it under that name); code that makes a text field
// makes a WJTextField. Line edits inside other controls (spin boxes, combo
// boxes) are not text fields of ours and keep Qt's look.
class WJTextField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int kTextInset = 15;

    explicit WJTextField(QWidget *parent = nullptr);
};
