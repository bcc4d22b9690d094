/*
 * Font and measuring helpers the guide cells share, so a measured height and the label showing the
 * text use the same font and wrapping.
 */
#include "screens/guides/MYRGuideText.h"

#include "shell/MYRFonts.h"

#include <QFontMetrics>
#include <QLabel>

#include <climits>

namespace MYRGuideText {

QFont font(const QString &faceName, int points)
{
    QFont size;
    size.setPixelSize(points); // a point of the designs is a device-independent pixel here
    return MYRFonts::fontWithName(faceName, size);
}

int heightForText(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty() || width <= 0)
        return 0;
    const QFontMetrics metrics(font);
    // The box is made as tall as INT_MAX / 2, leaving room so added offsets cannot overflow; word
    // wrapping then runs with only the width limiting the result.
    return metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, text).height();
}

void setPlainText(QLabel *label, const QString &text, const QFont &font)
{
    if (!label)
        return;
    // Plain format, so the label never reads the text as rich text and shows it as heightForText
    // measures it.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    label->setText(text);
}

} // namespace MYRGuideText
