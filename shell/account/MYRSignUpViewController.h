#pragma once

#include "shell/account/MYRIntroViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "shell/account/MYRKeyboardControls.h"

// The sign-up screen: user name, e-mail and password, each checked on the
// device with its own error label; the service's refusal messages go under
// the field they name (a message naming none goes to the general error
// label). A created account is signed in and continues to the survey.
class MYRSignUpViewController : public MYRIntroViewController
{
    Q_OBJECT

public:
    explicit MYRSignUpViewController(QObject *parent = nullptr);

    // The field rules, on their own (also used when a field is left).
    static bool isValidEmail(const QString &text);
    static bool isValidPassword(const QString &text);
    static bool isValidUsername(const QString &text);
    // The label a service message belongs on: "email", "password", "username", or empty.
    static QString fieldOfMessage(const QString &message);

    QLineEdit *usernameTextField() const { return m_username; }
    QLineEdit *emailTextField() const { return m_email; }
    QLineEdit *passwordTextField() const { return m_password; }
    QLabel *usernameErrorLabel() const { return m_usernameError; }
    QLabel *emailErrorLabel() const { return m_emailError; }
    QLabel *passwordErrorLabel() const { return m_passwordError; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QAbstractButton *subscribeButton() const { return m_subscribeButton; }

    bool isFormValid();
    void subscribe();
    void close();

protected:
    void viewDidLoad() override;

private:
    bool checkField(QLineEdit *field);
    void updateButton();

    QPointer<QLineEdit> m_username;
    QPointer<QLineEdit> m_email;
    QPointer<QLineEdit> m_password;
    QPointer<QLabel> m_usernameError;
    QPointer<QLabel> m_emailError;
    QPointer<QLabel> m_passwordError;
    QPointer<QLabel> m_errorLabel;
    QPointer<QLabel> m_loading;
    QPointer<QAbstractButton> m_subscribeButton;
    QPointer<QAbstractButton> m_closeButton;
    QPointer<MYRKeyboardControls> m_keyboardControls;
};
