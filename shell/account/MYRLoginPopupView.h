#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>


// The smaller sign-in form laid over a screen in the controller's log-in
// slot: e-mail and password checked on the device, the service's messages in
// its error label, the join link to the service's web site.
class MYRLoginPopupView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr int kHeight = 242;
    static constexpr int kErrorHeight = 261;

    explicit MYRLoginPopupView(QWidget *parent = nullptr);
    void awakeFromNib() override;

    QLineEdit *emailTextField() const { return m_email; }
    QLineEdit *passwordTextField() const { return m_password; }
    QAbstractButton *loginButton() const { return m_loginButton; }
    QLabel *errorLabel() const { return m_errorLabel; }

    bool isFormValid();
    void loginTapped();
    void closeTapped();
    void joinTapped();
    void showError(const QString &text);
    void hideError();
    void dismissForm();

protected:
    bool event(QEvent *event) override;

private:
    void willMoveToSuperview();
    void updateButton();

    QPointer<QLineEdit> m_email;
    QPointer<QLineEdit> m_password;
    QPointer<QAbstractButton> m_loginButton;
    QPointer<QAbstractButton> m_closeButton;
    QPointer<QLabel> m_errorLabel;
    QPointer<QWidget> m_invalidEmailImageView;
    QPointer<QWidget> m_invalidPasswordImageView;
    bool m_appeared = false;
};
