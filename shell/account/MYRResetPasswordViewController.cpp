/*
 * Drives a reset-password form. viewDidLoad binds the named field, button, panels and labels,
 * keeps the button enabled only while the field has text, and routes both the button and the
 * return key to resetPassword. resetPassword sends the text to MYRAPIAccessor as a user name or an
 * e-mail address, shows a loading animation, and handles the reply asynchronously. On success the
 * input panel gives way to the info panel; on refusal the service's first message shows in the
 * error color. Close and back buttons pop the controller from the intro storyboard.
 */
#include "shell/account/MYRResetPasswordViewController.h"

#include "service/MYRAPIAccessor.h"
#include "service/MYRResetPasswordResponse.h"
#include "shell/MYRBackKey.h"
#include "shell/MYRLabel.h"
#include "shell/account/MYRAccountForm.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "shell/account/MYRKeyboardControls.h"
#include "toolkit/WJStringAdditions.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>

MYRResetPasswordViewController::MYRResetPasswordViewController(QObject *parent) : MYRIntroViewController(parent) {}

void MYRResetPasswordViewController::viewDidLoad()
{
    MYRIntroViewController::viewDidLoad();
    QWidget *root = view();
    m_field = WJOutlet<QLineEdit>(root, QStringLiteral("usernameEmailTextField"));
    m_button = WJOutlet<QAbstractButton>(root, QStringLiteral("resetPasswordButton"));
    m_inputView = WJOutlet<QWidget>(root, QStringLiteral("inputView"));
    m_infoView = WJOutlet<QWidget>(root, QStringLiteral("infoView"));
    m_infoLabel = WJOutlet<QLabel>(root, QStringLiteral("infoLabel"));
    m_errorLabel = WJOutlet<QLabel>(root, QStringLiteral("errorLabel"));
    m_loading = WJOutlet<QLabel>(root, QStringLiteral("loadingImageView"));

    // The keyboard controls get the single field and are added to the root layout only when the
    // root has one.
    m_keyboardControls = new MYRKeyboardControls(root);
    m_keyboardControls->setFields({m_field});
    if (root->layout())
        root->layout()->addWidget(m_keyboardControls);
    if (m_infoView)
        m_infoView->hide();
    if (m_errorLabel)
        m_errorLabel->clear();
    MYRAccountForm::setUpLoadingAnimation(m_loading);
    // The button starts disabled and textEdited then toggles it. Since textEdited fires only for
    // user edits, text set by code leaves the button as it was.
    MYRAccountForm::setSubmitEnabled(m_button, false);
    if (m_field) {
        connect(m_field, &QLineEdit::textEdited, this,
                [this] { MYRAccountForm::setSubmitEnabled(m_button, !m_field->text().isEmpty()); });
        connect(m_field, &QLineEdit::returnPressed, this, [this] {
            if (!m_field->text().isEmpty())
                resetPassword();
        });
    }
    if (m_button)
        connect(m_button, &QAbstractButton::clicked, this, &MYRResetPasswordViewController::resetPassword);
    // Both buttons lead to back, but only backButton is also registered for the back key.
    for (const char *name : {"closeButton", "backButton"}) {
        if (auto *button = WJOutlet<QAbstractButton>(root, QString::fromLatin1(name)))
            connect(button, &QAbstractButton::clicked, this, &MYRResetPasswordViewController::back);
    }
    MYRBackKey::registerControl(WJOutlet<QAbstractButton>(root, QStringLiteral("backButton")), root);
}

void MYRResetPasswordViewController::back()
{
    if (auto *storyboard = MYRIntroStoryboard::storyboardOf(this))
        storyboard->popViewController(this);
}

void MYRResetPasswordViewController::resetPassword()
{
    if (!m_field)
        return;
    // The keyboard controls are dismissed and focus is cleared before the empty check, so an empty
    // submit still closes the keyboard.
    if (m_keyboardControls)
        m_keyboardControls->done();
    m_field->clearFocus();
    const QString text = m_field->text();
    if (text.isEmpty())
        return;
    if (m_errorLabel)
        m_errorLabel->clear();
    const bool isEmail = WJStringAdditions::isEmail(text);
    MYRAccountForm::setLoadingVisible(m_loading, true);

    // The reply may arrive after the controller is gone, and the guarded pointer makes the
    // callback do nothing then.
    QPointer<MYRResetPasswordViewController> self(this);
    MYRAPIAccessor::resetPasswordForUsername(
        isEmail ? QString() : text, isEmail ? text : QString(),
        [self](const std::shared_ptr<WJObject> &object, const WJError &) {
            if (!self)
                return;
            MYRAccountForm::setLoadingVisible(self->m_loading, false);
            const auto reply = std::dynamic_pointer_cast<MYRResetPasswordResponse>(object);
            if (reply && reply->success()) {
                if (self->m_infoLabel) {
                    // The typed address is never repeated back.
                    self->m_infoLabel->setText(
                        QStringLiteral("An email has been sent to %1. Follow the link inside to reset your password.")
                            .arg(QStringLiteral("your account's email address")));
                }
                if (self->m_inputView)
                    self->m_inputView->hide();
                if (self->m_infoView)
                    self->m_infoView->show();
                return;
            }
            // No reply object, a reply without messages, or an empty list leaves the error label
            // cleared, so such a refusal only hides the loading animation.
            const QStringList messages = reply ? reply->messages().value_or(QStringList()) : QStringList();
            if (!messages.isEmpty() && self->m_errorLabel) {
                self->m_errorLabel->setWordWrap(true);
                MYRLabel::setDisplayText(self->m_errorLabel, messages.first());
                QPalette palette = self->m_errorLabel->palette();
                palette.setColor(QPalette::WindowText, MYRAccountForm::errorColor());
                self->m_errorLabel->setPalette(palette);
            }
        });
}
