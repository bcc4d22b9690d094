/*
 * Runs the log-in screen. viewDidLoad collects the form's outlets, adds the keyboard bar for the
 * two fields, and wires typing, the return keys and the buttons. login sends the credentials
 * through the shared user accessor. Its callback either dismisses the screen and shows the
 * refreshed home screen, or brings back the close button and shows an error. Closing, the reset
 * segue and the dismissal on success go through the screen's storyboard and do nothing when it has
 * none. A guarded self pointer lets the callback run after the screen has been deleted.
 */
#include "shell/account/MYRLogInViewController.h"

#include "platform/LocalizedString.h"
#include "platform/services/ProductAnalyticsClient.h"
#include "platform/services/PushNotificationClient.h"
#include "platform/services/Services.h"
#include "platform/services/WebAnalyticsTracker.h"
#include "service/MYRUser.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/MYRBackKey.h"
#include "shell/account/MYRAccountForm.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "shell/account/MYRKeyboardControls.h"
#include "toolkit/WJBlockAdditions.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>

MYRLogInViewController::MYRLogInViewController(QObject *parent) : MYRIntroViewController(parent) {}

void MYRLogInViewController::viewDidLoad()
{
    // The base runs first; it installs the event filter that adds the background.
    MYRIntroViewController::viewDidLoad();
    QWidget *root = view();
    m_username = WJOutlet<QLineEdit>(root, QStringLiteral("usernameEmailTextField"));
    m_password = WJOutlet<QLineEdit>(root, QStringLiteral("passwordTextField"));
    m_logInButton = WJOutlet<QAbstractButton>(root, QStringLiteral("logInButton"));
    m_closeButton = WJOutlet<QAbstractButton>(root, QStringLiteral("closeButton"));
    m_errorLabel = WJOutlet<QLabel>(root, QStringLiteral("errorLabel"));
    m_loading = WJOutlet<QLabel>(root, QStringLiteral("loadingImageView"));

    if (m_errorLabel)
        m_errorLabel->clear();

    // Parented to root, so setFields changes the focus policy of root's children and the form's
    // buttons keep editing as it is.
    m_keyboardControls = new MYRKeyboardControls(root);
    m_keyboardControls->setFields({m_username, m_password});
    // Put in the layout only when root has one; otherwise it stays a plain child.
    if (root->layout())
        root->layout()->addWidget(m_keyboardControls);

    MYRAccountForm::setUpLoadingAnimation(m_loading);
    // Starts disabled. textEdited comes only from the viewer's typing, so only such edits
    // re-enable the button through updateButton.
    MYRAccountForm::setSubmitEnabled(m_logInButton, false);

    for (QLineEdit *field : {m_username.data(), m_password.data()}) {
        if (!field)
            continue;
        connect(field, &QLineEdit::textEdited, this, &MYRLogInViewController::updateButton);
    }
    if (m_password)
        m_password->setEchoMode(QLineEdit::Password);
    if (m_username && m_password)
        connect(m_username, &QLineEdit::returnPressed, m_password.data(), qOverload<>(&QWidget::setFocus));
    if (m_password)
        connect(m_password, &QLineEdit::returnPressed, this, &MYRLogInViewController::login);
    if (m_logInButton)
        connect(m_logInButton, &QAbstractButton::clicked, this, &MYRLogInViewController::login);
    if (m_closeButton)
        connect(m_closeButton, &QAbstractButton::clicked, this, &MYRLogInViewController::close);
    MYRBackKey::registerControl(m_closeButton, root);
    if (auto *reset = WJOutlet<QAbstractButton>(root, QStringLiteral("resetPasswordButton"))) {
        connect(reset, &QAbstractButton::clicked, this, [this] {
            // The segue runs only when this screen sits in a storyboard.
            if (auto *storyboard = MYRIntroStoryboard::storyboardOf(this))
                storyboard->performSegue(QStringLiteral("toResetPassword"));
        });
    }
    // Beginning to edit a field hides the error.
    connect(m_keyboardControls, &MYRKeyboardControls::fieldDidBeginEditing, this, &MYRLogInViewController::hideError);
    // Connected after updateButton, so on each edit the button is updated first. The error is then
    // hidden only if it shows text.
    for (QLineEdit *field : {m_username.data(), m_password.data()}) {
        if (field)
            connect(field, &QLineEdit::textEdited, this, [this] {
                if (m_errorLabel && !m_errorLabel->text().isEmpty())
                    hideError();
            });
    }
}

void MYRLogInViewController::updateButton()
{
    MYRAccountForm::setSubmitEnabled(m_logInButton, MYRAccountForm::allFilled({m_username, m_password}));
}

void MYRLogInViewController::close()
{
    if (auto *storyboard = MYRIntroStoryboard::storyboardOf(this))
        storyboard->dismissViewController(this);
}

void MYRLogInViewController::showError(const QString &text)
{
    MYRAccountForm::showError(m_errorLabel, text);
}

void MYRLogInViewController::hideError()
{
    MYRAccountForm::hideError(m_errorLabel);
}

void MYRLogInViewController::login()
{
    // Needed because the return key reaches login even while the button is disabled.
    if (!m_username || !m_password || !MYRAccountForm::allFilled({m_username, m_password}))
        return;
    // Ends editing and hides the bar before the request.
    if (m_keyboardControls)
        m_keyboardControls->done();
    hideError();
    // The close button stays hidden while the request is pending and returns only on failure.
    if (m_closeButton)
        m_closeButton->hide();
    MYRAccountForm::setSubmitEnabled(m_logInButton, false);
    MYRAccountForm::setLoadingVisible(m_loading, true);

    QPointer<MYRLogInViewController> self(this);
    MYRUserAccessor::sharedInstance()->loginWithUsername(
        m_username->text(), m_password->text(), [self](bool success, const std::optional<QStringList> &messages) {
            // The loading image is hidden only if the screen still exists. The logging below runs
            // either way.
            if (self)
                MYRAccountForm::setLoadingVisible(self->m_loading, false);
            if (const auto analytics = orvio::Services::productAnalyticsClient())
                analytics->logEvent(QStringLiteral("Onboarding.Login"), {{QStringLiteral("Success"), success}});
            // The push service learns the account's user id, and only once the
            // service has confirmed it: never a typed text that signed nobody in.
            if (success) {
                const auto user = MYRUserAccessor::sharedUser();
                const auto push = orvio::Services::pushNotificationClient();
                // The user name is used, or the uid when the name is empty. With no user the id is
                // empty and nothing is registered.
                const QString userId = user ? (user->username().isEmpty() ? user->uid() : user->username())
                                            : QString();
                if (push && !userId.isEmpty())
                    push->registerUserId(userId);
            }
            if (const auto tracker = orvio::Services::webAnalyticsTracker())
                tracker->sendEvent(QStringLiteral("ui_action"), QStringLiteral("onboarding.login"),
                                   QStringLiteral("successful"));
            if (success) {
                // The screen is dismissed before the home screen is shown, then the service's
                // messages appear.
                if (self) {
                    if (auto *storyboard = MYRIntroStoryboard::storyboardOf(self))
                        storyboard->dismissViewController(self);
                }
                MYRAppController::sharedInstance()->displayMainHomeRefresh();
                // The messages are shown even when the screen is gone.
                MYRAccountForm::showMessagesAfterSignIn(messages);
                return;
            }
            // A failure after the screen was deleted has nothing left to update.
            if (!self)
                return;
            if (self->m_closeButton)
                self->m_closeButton->show();
            // The log-in button stays disabled after a failure; the next edit re-enables it
            // through updateButton.
            self->showError(MYRAccountForm::failureText(messages, QStringLiteral("ERROR_INVALID_EMAIL")));
        });
}
