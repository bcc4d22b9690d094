#include "shell/account/MYRAccountForm.h"

#include "platform/LocalizedString.h"
#include "shell/MYRAppController.h"
#include "shell/MYRLabel.h"
#include "toolkit/WJBlockAdditions.h"
#include "toolkit/views/WJViewFade.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMovie>
#include <QPalette>

namespace MYRAccountForm {

QColor enabledButtonColor()
{
    return QColor(92, 115, 138);
}

QColor disabledTextColor()
{
    return QColor(51, 51, 51);
}

QColor errorColor()
{
    return QColor(153, 24, 61);
}

void setSubmitEnabled(QAbstractButton *button, bool enabled)
{
    if (!button)
        return;
    button->setEnabled(enabled);
    QPalette palette = button->palette();
    const QColor background = enabled ? enabledButtonColor() : QColor(Qt::lightGray);
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::Window, background);
    // White on the enabled colour; dark grey on the light grey, to stay readable.
    const QColor text = enabled ? QColor(Qt::white) : disabledTextColor();
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, text);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    button->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border: none; padding: 10px;")
                              .arg(background.name(), text.name()));
}

void showError(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setMinimumHeight(0); // the room its text needs
    label->setWordWrap(true);
    MYRLabel::setDisplayText(label, text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, errorColor());
    label->setPalette(palette);
    WJView::fadeIn(label);
}

void hideError(QLabel *label)
{
    if (!label)
        return;
    // The label keeps its room: hidden, or shorter once empty, it would let
    // the fields and buttons under it move up while the viewer goes to them
    // (the first field's click hid the log-in error; leaving a sign-up field
    // that passes its rule hid its label).
    if (label->isVisible())
        label->setMinimumHeight(label->height());
    WJView::fadeOutNotHide(label);
    label->clear();
}

QString joinedMessages(const QStringList &messages)
{
    QString text;
    for (const QString &message : messages) {
        if (!text.isEmpty())
            text += QChar(13);
        text += QStringLiteral("- ") + message;
    }
    return text;
}

QString failureText(const std::optional<QStringList> &messages, const QString &fallbackKey)
{
    if (messages && !messages->isEmpty())
        return joinedMessages(*messages);
    return orvio::localizedString(fallbackKey);
}

void showMessagesAfterSignIn(const std::optional<QStringList> &messages)
{
    if (!messages || messages->isEmpty())
        return;
    const QString text = joinedMessages(*messages);
    WJBlockAdditions::performBlock(
        [text] { MYRAppController::displayAlertWithMessage(text, orvio::localizedString(QStringLiteral("APP_NAME"))); },
        0.5);
}

void setUpLoadingAnimation(QLabel *label)
{
    if (!label)
        return;
    auto *movie = new QMovie(QStringLiteral(":/images/orvio_loading.gif"), QByteArray(), label);
    label->setMovie(movie);
    label->hide();
}

void setLoadingVisible(QLabel *label, bool visible)
{
    if (!label)
        return;
    label->setVisible(visible);
    if (QMovie *movie = label->movie()) {
        if (visible)
            movie->start();
        else
            movie->stop();
    }
}

} // namespace MYRAccountForm
