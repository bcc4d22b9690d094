/*
 * Runs the smaller sign-in popup. awakeFromNib collects the outlets, hides the two invalid-input
 * marks, and wires the buttons, typing and return keys. The first time the view gets a parent,
 * willMoveToSuperview styles it, sets its height to kHeight, adds its shadow and focuses the
 * e-mail field. loginTapped checks the form on the device, then signs in through the shared user
 * accessor. The popup grows to fit an error and goes back to kHeight after hideError. Closing goes
 * through the app controller and may then open the node it holds for after log-in.
 */
#include "shell/account/MYRLoginPopupView.h"

#include "platform/LocalizedString.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRAppController.h"
#include "shell/MYRBackKey.h"
#include "shell/MYRPanelShadow.h"
#include "shell/MYRSystemURLOpener.h"
#include "shell/MYRWebSite.h"
#include "shell/account/MYRAccountForm.h"
#include "toolkit/WJBlockAdditions.h"
#include "toolkit/WJStringAdditions.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJViewFade.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

MYRLoginPopupView::MYRLoginPopupView(QWidget *parent) : QWidget(parent) {}

void MYRLoginPopupView::awakeFromNib()
{
    m_email = WJOutlet<QLineEdit>(this, QStringLiteral("emailTextField"));
    m_password = WJOutlet<QLineEdit>(this, QStringLiteral("passwordTextField"));
    m_loginButton = WJOutlet<QAbstractButton>(this, QStringLiteral("loginButton"));
    m_closeButton = WJOutlet<QAbstractButton>(this, QStringLiteral("closeButton"));
    m_errorLabel = WJOutlet<QLabel>(this, QStringLiteral("errorLabel"));
    m_invalidEmailImageView = WJOutlet<QWidget>(this, QStringLiteral("invalidEmailImageView"));
    m_invalidPasswordImageView = WJOutlet<QWidget>(this, QStringLiteral("invalidPasswordImageView"));
    // Hidden until a failed check or a failed sign-in fades them in.
    for (QWidget *image : {m_invalidEmailImageView.data(), m_invalidPasswordImageView.data()}) {
        if (image)
            image->hide();
    }
    if (m_password)
        m_password->setEchoMode(QLineEdit::Password);
    if (m_loginButton)
        connect(m_loginButton, &QAbstractButton::clicked, this, &MYRLoginPopupView::loginTapped);
    if (m_closeButton)
        connect(m_closeButton, &QAbstractButton::clicked, this, &MYRLoginPopupView::closeTapped);
    MYRBackKey::registerControl(m_closeButton, this);
    if (auto *join = WJOutlet<QAbstractButton>(this, QStringLiteral("joinButton")))
        connect(join, &QAbstractButton::clicked, this, &MYRLoginPopupView::joinTapped);
    for (QLineEdit *field : {m_email.data(), m_password.data()}) {
        if (field)
            connect(field, &QLineEdit::textEdited, this, &MYRLoginPopupView::updateButton);
    }
    if (m_email && m_password)
        connect(m_email, &QLineEdit::returnPressed, m_password.data(), qOverload<>(&QWidget::setFocus));
    if (m_password)
        connect(m_password, &QLineEdit::returnPressed, this, &MYRLoginPopupView::loginTapped);
}

bool MYRLoginPopupView::event(QEvent *event)
{
    // m_appeared limits the set-up to the first parent.
    if (event->type() == QEvent::ParentChange && parentWidget() && !m_appeared) {
        m_appeared = true;
        willMoveToSuperview();
    }
    return QWidget::event(event);
}

void MYRLoginPopupView::willMoveToSuperview()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.9568, 0.9568, 0.9568));
    setPalette(palette);
    // Auto-fill makes the light grey window colour actually paint the popup.
    setAutoFillBackground(true);
    // SIGN_IN replaces the form's label here. The same text is put back after a failed sign-in.
    if (m_loginButton)
        m_loginButton->setText(orvio::localizedString(QStringLiteral("SIGN_IN")));
    // Keeps the width and sets the height to 242.
    resize(width(), kHeight);
    // The popup's shadow: black, radius 25, opacity 0.11, no offset.
    MYRPanelShadow::attach(this, 25, 0.11);
    if (m_email)
        m_email->setFocus();
}

void MYRLoginPopupView::updateButton()
{
    if (m_loginButton)
        m_loginButton->setEnabled(MYRAccountForm::allFilled({m_email, m_password}));
}

bool MYRLoginPopupView::isFormValid()
{
    // The e-mail is checked first, and a bad one stops here. The password mark is then not shown
    // in the same tap. Only the e-mail failure gets an error text.
    if (!m_email || !WJStringAdditions::isEmail(m_email->text())) {
        WJView::fadeIn(m_invalidEmailImageView);
        showError(orvio::localizedString(QStringLiteral("ERROR_INVALID_EMAIL_FORMAT")));
        return false;
    }
    // Any non-empty password passes; an empty one shows only its mark.
    if (!m_password || m_password->text().isEmpty()) {
        WJView::fadeIn(m_invalidPasswordImageView);
        return false;
    }
    return true;
}

void MYRLoginPopupView::dismissForm()
{
    for (QLineEdit *field : {m_email.data(), m_password.data()}) {
        if (field)
            field->clearFocus();
    }
}

void MYRLoginPopupView::loginTapped()
{
    // The fields lose focus even when the form turns out invalid.
    dismissForm();
    if (!isFormValid())
        return;
    // hideError also schedules the popup's return to kHeight.
    hideError();
    if (m_loginButton) {
        m_loginButton->setText(orvio::localizedString(QStringLiteral("SIGNING_IN")));
        // Renamed and disabled while pending, and the close button is hidden, so neither can be
        // used twice.
        m_loginButton->setEnabled(false);
    }
    if (m_closeButton)
        m_closeButton->hide();
    QPointer<MYRLoginPopupView> self(this);
    MYRUserAccessor::sharedInstance()->loginWithUsername(
        m_email->text(), m_password->text(), [self](bool success, const std::optional<QStringList> &messages) {
            if (success) {
                // Closing runs hideLogin. The home screen is refreshed and the messages shown even
                // if the popup is gone.
                if (self)
                    self->closeTapped();
                MYRAppController::sharedInstance()->refreshHome();
                MYRAccountForm::showMessagesAfterSignIn(messages);
                return;
            }
            if (!self)
                return;
            if (self->m_closeButton)
                self->m_closeButton->show();
            self->showError(MYRAccountForm::failureText(messages, QStringLiteral("ERROR_INVALID_EMAIL")));
            // On failure both marks and the error show, and the button returns to SIGN_IN,
            // enabled.
            WJView::fadeIn(self->m_invalidEmailImageView);
            WJView::fadeIn(self->m_invalidPasswordImageView);
            if (self->m_loginButton) {
                self->m_loginButton->setText(orvio::localizedString(QStringLiteral("SIGN_IN")));
                self->m_loginButton->setEnabled(true);
            }
        });
}

void MYRLoginPopupView::showError(const QString &text)
{
    if (!m_errorLabel)
        return;
    MYRAccountForm::showError(m_errorLabel, text);
    // heightForWidth can be -1 when the label's height doesn't depend on its width; max turns that
    // into 0. Example: a text 40 high gives 261 + 40 = 301; -1 gives 261.
    const int textHeight = m_errorLabel->heightForWidth(m_errorLabel->width());
    resize(width(), kErrorHeight + std::max(0, textHeight));
}

void MYRLoginPopupView::hideError()
{
    WJView::fadeOut(m_invalidEmailImageView);
    WJView::fadeOut(m_invalidPasswordImageView);
    MYRAccountForm::hideError(m_errorLabel);
    QPointer<MYRLoginPopupView> self(this);
    // Deferred with 0.4; the guarded self skips the resize when the popup has been deleted.
    WJBlockAdditions::performBlock(
        [self] {
            if (self)
                self->resize(self->width(), kHeight);
        },
        0.4);
}

void MYRLoginPopupView::closeTapped()
{
    dismissForm();
    MYRAppController *controller = MYRAppController::sharedInstance();
    controller->hideLogin();
    // The node is read after hideLogin. When there is one, its details open after 0.5, and the
    // lambda holds the node itself.
    if (const auto node = controller->nodeToDisplayAfterLogin()) {
        WJBlockAdditions::performBlock(
            [node] {
                MYRAppController::sharedInstance()->displayDetailsViewForTitle(node, node->categoryColor());
            },
            0.5);
    }
}

void MYRLoginPopupView::joinTapped()
{
    // Opens the web site's root through the system's URL handler.
    MYRSystemURLOpener::openURL(MYRWebSite::rootURL());
}
