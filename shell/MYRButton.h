#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QPushButton>

// A button of the forms whose tag picks its type face, like MYRLabel. It also
// carries `action`, a code the screens store on it to remember what a tap
// does (add to or remove from the playlist, join a guide...); the button
// itself never reads it.
class MYRButton : public QPushButton, public WJAwakeFromNib
{
    Q_OBJECT
    Q_PROPERTY(int action READ action WRITE setAction)

public:
    explicit MYRButton(QWidget *parent = nullptr);

    void awakeFromNib() override;

    int action() const { return m_action; }
    void setAction(int action) { m_action = action; }

private:
    int m_action = 0;
};
