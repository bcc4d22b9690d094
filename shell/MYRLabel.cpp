/*
 * A form label whose tag sets its face and whose text stays plain, plus static helpers that turn
 * carriage returns into line breaks for any QLabel.
 */
#include "shell/MYRLabel.h"

#include "shell/MYRFonts.h"
#include "toolkit/views/WJViewSubviews.h"

MYRLabel::MYRLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QString MYRLabel::displayText(const QString &text)
{
    QString shown = text;
    // Pairs are replaced first so that one pair gives one break, not two: "a\r\nb" becomes "a\nb".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void MYRLabel::setDisplayText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setText(displayText(text));
}

void MYRLabel::awakeFromNib()
{
    setFont(MYRFonts::fontForTag(WJView::tag(this), font()));
    // A form may not switch the label to rich text.
    setTextFormat(Qt::PlainText);
}
