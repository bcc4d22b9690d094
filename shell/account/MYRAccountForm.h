#pragma once

#include <QLineEdit>

#include <QLabel>

#include <QAbstractButton>

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// What the account forms (log-in, sign-up, reset password, the log-in popup)
// share: the submit button's two looks, the error label, the busy animation
// and the joining of the service's messages.
namespace MYRAccountForm {

// Enabled: background red 92, green 115, blue 138; disabled: light grey.
QColor enabledButtonColor();
QColor errorColor(); // red 153, green 24, blue 61
QColor disabledTextColor(); // the disabled button's text: dark grey
void setSubmitEnabled(QAbstractButton *button, bool enabled);

// The label wraps by words, takes `text` in the error colour and fades in.
void showError(QLabel *label, const QString &text);
// The label fades out and its text is cleared; it keeps its room, so
// nothing under it moves.
void hideError(QLabel *label);

// "- m1", carriage return, "- m2"...; empty for no messages.
QString joinedMessages(const QStringList &messages);
// The joined messages when there is at least one, else the localized `fallbackKey`.
QString failureText(const std::optional<QStringList> &messages, const QString &fallbackKey);

// The service's messages of a successful sign-in, joined, in an alert titled
// "APP_NAME" 0.5 s later (once the home screen is up); nothing without messages.
void showMessagesAfterSignIn(const std::optional<QStringList> &messages);

// The busy animation "orvio_loading.gif" playing in `label`, hidden.
void setUpLoadingAnimation(QLabel *label);
void setLoadingVisible(QLabel *label, bool visible);

// True when every field holds text (the submit buttons' rule).
inline bool allFilled(std::initializer_list<const QLineEdit *> fields);

} // namespace MYRAccountForm

#include <QLineEdit>

inline bool MYRAccountForm::allFilled(std::initializer_list<const QLineEdit *> fields)
{
    for (const QLineEdit *field : fields) {
        if (!field || field->text().isEmpty())
            return false;
    }
    return true;
}
