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

    // Service texts join their messages with carriage returns, which a
    // plain-text label draws as spaces: the text with each carriage return
    // (alone or before a line feed) made a line break, so every message shows
    // on a line of its own.
    static QString displayText(const QString &text);
    // Sets `label`'s text, plain, as displayText() gives it. Every label that
    // shows a service or user message is set through here.
    static void setDisplayText(QLabel *label, const QString &text);
};
