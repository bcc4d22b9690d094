#include "playback/MYRCastDeviceSheet.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace {

constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopDirectionalIsolate(0x2069);
// Space between the sheet and the edges of its host.
constexpr int kEdgeMargin = 8;

// A button's text is read for "&" shortcuts: doubling it shows the name as it is.
QString plainButtonText(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The embedding (LRE, RLE, PDF, LRO, RLO) and isolate (LRI, RLI, FSI, PDI) controls.
bool isBidiControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// The name's own text: line breaks and other controls become spaces, bidi controls go.
QString cleanName(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        if (isBidiControl(c))
            continue;
        const bool control = c.category() == QChar::Other_Control || c == QChar::LineSeparator
                             || c == QChar::ParagraphSeparator;
        clean.append(control ? QChar(u' ') : c);
    }
    return clean.simplified();
}

// What a button's frame and padding take around its text.
int buttonPadding(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    constexpr int probe = 1000;
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(probe, 10), button).width() - probe;
}

QString isolated(const QString &text)
{
    return kFirstStrongIsolate + text + kPopDirectionalIsolate;
}

} // namespace

QString MYRCastDeviceSheet::displayedName(const QString &name)
{
    return isolated(cleanName(name));
}

MYRCastDeviceSheet::MYRCastDeviceSheet(const QString &title, const QString &cancelTitle,
                                       const QStringList &deviceTitles, const QString &destructiveTitle,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chromecastDeviceSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(30, 30, 30, 235));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    auto *titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setText(title);
    titleLabel->setAlignment(Qt::AlignCenter);
    // Light on the dark sheet, whatever the palette of the view it lies on.
    QPalette titlePalette = titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    titleLabel->setPalette(titlePalette);
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    layout->addWidget(titleLabel);

    QStringList titles{cancelTitle};
    titles += deviceTitles;
    if (!destructiveTitle.isEmpty()) {
        m_destructiveIndex = int(titles.size());
        titles << destructiveTitle;
    }
    m_titles = titles;
    for (int i = 0; i < titles.size(); ++i) {
        const bool device = i > 0 && i != m_destructiveIndex;
        auto *button = new QPushButton(plainButtonText(device ? displayedName(titles[i]) : titles[i]), this);
        button->setObjectName(QStringLiteral("sheetButton%1").arg(i));
        // The sheet's width decides the buttons' (a long name is elided), not the other way round.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        if (i == m_destructiveIndex) {
            QPalette red = button->palette();
            red.setColor(QPalette::ButtonText, QColor(230, 60, 60));
            button->setPalette(red);
        }
        connect(button, &QPushButton::clicked, this, [this, i] { clickButtonAtIndex(i); });
        m_buttons << button;
    }
    // The devices in a list of their own, which scrolls when there are more
    // than the host has room for; the destructive button and, last on
    // screen, apart from the choices, the cancel button stay below it.
    m_deviceList = new QScrollArea(this);
    m_deviceList->setObjectName(QStringLiteral("sheetDevices"));
    m_deviceList->setFrameShape(QFrame::NoFrame);
    m_deviceList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_deviceList->setWidgetResizable(true);
    auto *devices = new QWidget(m_deviceList);
    devices->setObjectName(QStringLiteral("sheetDeviceButtons"));
    auto *deviceColumn = new QVBoxLayout(devices);
    deviceColumn->setContentsMargins(0, 0, 0, 0);
    deviceColumn->setSpacing(layout->spacing());
    for (int i = 1; i < m_buttons.size(); ++i) {
        if (isDeviceButton(i))
            deviceColumn->addWidget(m_buttons[i]);
    }
    m_deviceList->setWidget(devices);
    m_deviceList->setVisible(deviceTitles.size() > 0);
    layout->addWidget(m_deviceList);
    if (m_destructiveIndex > 0)
        layout->addWidget(m_buttons[m_destructiveIndex]);
    layout->addSpacing(8);
    layout->addWidget(m_buttons[0]);
}

QStringList MYRCastDeviceSheet::buttonTitles() const
{
    return m_titles;
}

QPushButton *MYRCastDeviceSheet::buttonAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

bool MYRCastDeviceSheet::isDeviceButton(int index) const
{
    return index > 0 && index < m_buttons.size() && index != m_destructiveIndex;
}

void MYRCastDeviceSheet::fitDeviceNames()
{
    const QMargins margins = layout()->contentsMargins();
    const bool scrolls = m_deviceList->widget()->sizeHint().height() > m_deviceList->height();
    const int scrollBar = scrolls ? m_deviceList->verticalScrollBar()->sizeHint().width() : 0;
    for (int i = 1; i < m_buttons.size(); ++i) {
        if (!isDeviceButton(i))
            continue;
        QPushButton *button = m_buttons[i];
        const int room = width() - margins.left() - margins.right() - scrollBar - buttonPadding(button);
        const QString name = button->fontMetrics().elidedText(cleanName(m_titles[i]), Qt::ElideMiddle, room);
        button->setText(plainButtonText(isolated(name)));
    }
}

void MYRCastDeviceSheet::showFrom(const QRect &anchor)
{
    // As wide as the longest name wants, within the bounds.
    const QMargins margins = layout()->contentsMargins();
    int wanted = sizeHint().width();
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QString text = isDeviceButton(i) ? cleanName(m_titles[i]) : m_titles[i];
        wanted = std::max(wanted, m_buttons[i]->fontMetrics().horizontalAdvance(text) + buttonPadding(m_buttons[i])
                                      + margins.left() + margins.right());
    }
    QWidget *host = parentWidget();
    const int widest = host ? std::max(kMinWidth, host->width() - 2 * kEdgeMargin) : kMaxWidth;
    const int width = std::clamp(wanted, kMinWidth, std::min(kMaxWidth, widest));
    // As tall as all its buttons want, within the host: the device list
    // gives up what is missing (keeping at least one button in sight) and
    // scrolls.
    const int listWanted = m_deviceList->widget()->sizeHint().height();
    m_deviceList->setFixedHeight(listWanted);
    int height = sizeHint().height();
    if (host && height > host->height() - 2 * kEdgeMargin) {
        const int oneButton = m_buttons.size() > 1 ? m_buttons[1]->sizeHint().height() : 0;
        m_deviceList->setFixedHeight(std::max(oneButton, listWanted - (height - (host->height() - 2 * kEdgeMargin))));
        height = sizeHint().height();
    }
    resize(width, height);
    fitDeviceNames();
    int x = anchor.center().x() - width / 2;
    int y = anchor.top() - height;
    if (host) {
        x = std::clamp(x, 0, std::max(0, host->width() - width));
        y = std::clamp(y, 0, std::max(0, host->height() - height));
    }
    setGeometry(x, y, width, height);
    show();
    raise();
}

void MYRCastDeviceSheet::clickButtonAtIndex(int index)
{
    hide();
    emit clicked(index);
    close();
}
