#pragma once

#include "shell/account/MYRIntroViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "shell/account/MYRKeyboardControls.h"

// The log-in screen of the account screens: user name or e-mail and
// password. The log-in button is enabled only while both fields hold text.
// A successful log-in leaves the account screens for the home screen,
// refreshed; a failed one shows the service's messages (or
// "ERROR_INVALID_EMAIL") in the form's error label.
class MYRLogInViewController : public MYRIntroViewController
{
    Q_OBJECT

public:
    explicit MYRLogInViewController(QObject *parent = nullptr);

    QLineEdit *usernameEmailTextField() const { return m_username; }
    QLineEdit *passwordTextField() const { return m_password; }
    QAbstractButton *logInButton() const { return m_logInButton; }
    QAbstractButton *closeButton() const { return m_closeButton; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLabel *loadingImageView() const { return m_loading; }
    MYRKeyboardControls *keyboardControls() const { return m_keyboardControls; }

    void login();
    void close();
    void showError(const QString &text);
    void hideError();

protected:
    void viewDidLoad() override;

private:
    void updateButton();

    QPointer<QLineEdit> m_username;
    QPointer<QLineEdit> m_password;
    QPointer<QAbstractButton> m_logInButton;
    QPointer<QAbstractButton> m_closeButton;
    QPointer<QLabel> m_errorLabel;
    QPointer<QLabel> m_loading;
    QPointer<MYRKeyboardControls> m_keyboardControls;
};
