#include "playback/MYRCastDeviceSheet.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A button's text is read for "&" shortcuts: doubling it shows the name as it is.
QString plainButtonText(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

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
    layout->addWidget(titleLabel);

    QStringList titles{cancelTitle};
    titles += deviceTitles;
    if (!destructiveTitle.isEmpty()) {
        m_destructiveIndex = int(titles.size());
        titles << destructiveTitle;
    }
    m_titles = titles;
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(plainButtonText(titles[i]), this);
        button->setObjectName(QStringLiteral("sheetButton%1").arg(i));
        if (i == m_destructiveIndex) {
            QPalette red = button->palette();
            red.setColor(QPalette::ButtonText, QColor(230, 60, 60));
            button->setPalette(red);
        }
        connect(button, &QPushButton::clicked, this, [this, i] { clickButtonAtIndex(i); });
        m_buttons << button;
    }
    // The cancel button comes last on screen, apart from the choices.
    for (int i = 1; i < m_buttons.size(); ++i)
        layout->addWidget(m_buttons[i]);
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

void MYRCastDeviceSheet::showFrom(const QRect &anchor)
{
    adjustSize();
    QWidget *host = parentWidget();
    const int width = std::max(240, sizeHint().width());
    const int height = sizeHint().height();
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
