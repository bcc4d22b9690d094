/*
 * Lays out and draws the guide's description as a styled text document. attributedStringForText
 * turns plain lines into heading and body blocks, and heightForText measures that same document at
 * a given width. setGuide hands a fresh document to the MYRDocumentLabel that awakeFromNib put in
 * place of the form's label, and the label draws it at its own width. Measuring and drawing use
 * the same builder, so the computed height matches what is painted.
 */
#include "screens/guides/MYRGuideInfoCell.h"

#include "screens/guides/MYRGuideText.h"
#include "service/model/MYRGuide.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

// Shows a styled document as it was measured (a label would lay the text
// out again with margins of its own).
class MYRDocumentLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // Owned by the label; each setGuide replaces it, which frees the previous document.
    std::unique_ptr<QTextDocument> document;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!document) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        // The text width is reset on every paint, so wrapping follows the label's current width,
        // which resizeEvent keeps equal to the cell's.
        document->setTextWidth(width());
        document->drawContents(&painter, QRectF(rect()));
    }
};

// Empty when the guide or its fields are missing, which builds an empty document.
QString descriptionOf(const std::shared_ptr<MYRGuide> &guide)
{
    return guide && guide->fields() ? guide->fields()->bodyValue() : QString();
}

} // namespace

MYRGuideInfoCell::MYRGuideInfoCell(QWidget *parent) : MYRCollectionViewCell(parent) {}

void MYRGuideInfoCell::awakeFromNib()
{
    // The form's label gives the place; a document label takes it over.
    QLabel *placeholder = WJOutlet<QLabel>(this, QStringLiteral("descriptionLabel"));
    auto *label = new MYRDocumentLabel(this);
    // The new label takes the placeholder's object name so lookups by that name still find it. The
    // placeholder is deleted only after its geometry is copied; with no placeholder the label
    // keeps its default geometry until the first resize.
    label->setObjectName(QStringLiteral("descriptionLabel"));
    if (placeholder) {
        label->setGeometry(placeholder->geometry());
        delete placeholder;
    }
    m_descriptionLabel = label;
}

std::unique_ptr<QTextDocument> MYRGuideInfoCell::attributedStringForText(const QString &text)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    QTextCursor cursor(document.get());
    QTextCharFormat body;
    body.setFont(MYRGuideText::font(QStringLiteral("Avenir-Book"), 15));
    body.setForeground(QColor::fromRgbF(0.3843f, 0.3843f, 0.3843f, 1.0f));
    QTextCharFormat heading;
    heading.setFont(MYRGuideText::font(QStringLiteral("Avenir-Medium"), 18));
    heading.setForeground(QColor::fromRgbF(0.360784f, 0.45098f, 0.541176f, 1.0f));
    // One run of text with its line breaks, as the lines are appended: a
    // heading "\n%@\n", a body line "%@\n".
    QList<QPair<QString, bool>> pieces;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        // Example: "Week one" (8 characters) becomes the heading piece "\nWeek one\n", and a
        // 40-character sentence becomes a body piece with only a trailing break; a line of exactly
        // 14 characters is still a heading.
        if (line.length() > kHeadingMaxLength)
            pieces.append({line + QLatin1Char('\n'), false});
        else
            pieces.append({QLatin1Char('\n') + line + QLatin1Char('\n'), true});
    }
    for (const auto &[piece, isHeading] : pieces) {
        // Each part after the first opens a new block, and the first part goes into the block the
        // previous piece left open. Trace for "\nA\n" then "B\n": the first block stays empty, "A"
        // fills the second, the third is opened and then takes "B", and a fourth is opened empty.
        // The document therefore always ends with an empty block.
        const QStringList lines = piece.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(QTextBlockFormat(), isHeading ? heading : body);
            if (!lines[i].isEmpty())
                cursor.insertText(lines[i], isHeading ? heading : body);
        }
    }
    // The first block is the one the document starts with; give it the first piece's face.
    if (!pieces.isEmpty()) {
        QTextCursor first(document->begin());
        // insertBlock never gives the document's first block a character format, so without this
        // an empty first block before a heading would keep the default font and its line height
        // would not match the heading's.
        first.setBlockCharFormat(pieces.first().second ? heading : body);
    }
    return document;
}

int MYRGuideInfoCell::heightForText(const QString &text, int width)
{
    const std::unique_ptr<QTextDocument> document = attributedStringForText(text);
    // True only when no piece was added (an empty text or only empty lines), so the height is 0
    // rather than one empty line.
    if (document->isEmpty())
        return 0;
    document->setTextWidth(width);
    // Rounded up so a fractional height never clips the last line.
    return int(std::ceil(document->size().height()));
}

void MYRGuideInfoCell::setGuide(const std::shared_ptr<MYRGuide> &guide)
{
    setAutoFillBackground(false); // clear background
    // The cast relies on awakeFromNib having made the document label; before that the pointer is
    // null and setGuide only turns off background filling.
    auto *label = static_cast<MYRDocumentLabel *>(m_descriptionLabel);
    if (!label)
        return;
    // Drops any text the QLabel itself would paint; the document then does all the painting.
    label->clear();
    label->document = attributedStringForText(descriptionOf(guide));
    label->update();
}

void MYRGuideInfoCell::resizeEvent(QResizeEvent *event)
{
    MYRCollectionViewCell::resizeEvent(event);
    if (m_descriptionLabel)
        m_descriptionLabel->setGeometry(rect());
}
