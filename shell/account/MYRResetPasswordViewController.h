#pragma once

#include "shell/account/MYRIntroViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

class MYRKeyboardControls;


// The reset-password screen: a user name or an e-mail address (told apart by
// the e-mail check) is sent to the service; on success the input panel gives
// way to an information panel, on refusal the service's first message shows.
class MYRResetPasswordViewController : public MYRIntroViewController
{
    Q_OBJECT

public:
    explicit MYRResetPasswordViewController(QObject *parent = nullptr);

    QLineEdit *usernameEmailTextField() const { return m_field; }
    QAbstractButton *resetPasswordButton() const { return m_button; }
    QWidget *inputView() const { return m_inputView; }
    QWidget *infoView() const { return m_infoView; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QLabel *errorLabel() const { return m_errorLabel; }
    MYRKeyboardControls *keyboardControls() const { return m_keyboardControls; }

    void resetPassword();
    void back();

protected:
    void viewDidLoad() override;

private:
    QPointer<QLineEdit> m_field;
    QPointer<QAbstractButton> m_button;
    QPointer<QWidget> m_inputView;
    QPointer<QWidget> m_infoView;
    QPointer<QLabel> m_infoLabel;
    QPointer<QLabel> m_errorLabel;
    QPointer<QLabel> m_loading;
    QPointer<MYRKeyboardControls> m_keyboardControls;
};
