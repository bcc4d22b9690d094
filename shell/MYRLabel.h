#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QLabel>

// A label of the forms whose tag (the dynamic property "tag") picks its type
// face (MYRFonts::fontForTag) at the size the form gave it. Its text is
// always plain text: texts from the service or the viewer never turn into
// markup.
class MYRLabel : public QLabel, public WJAwakeFromNib
{
    Q_OBJECT

public:
    explicit MYRLabel(QWidget *parent = nullptr);

    void awakeFromNib() override;
};
