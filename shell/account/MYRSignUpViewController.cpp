/*
 * Runs the sign-up form. viewDidLoad binds the three fields and their error labels, enables the
 * subscribe button only while all fields are filled, and checks a field when editing finishes. The
 * return key moves from user name to e-mail to password and then to subscribe. subscribe rechecks
 * every field and, when all pass, asks MYRUserAccessor to create the account while the loading
 * animation shows. The reply logs analytics, then either follows the interests segue on success or
 * places each service message under the field it names or in the general error label.
 */
#include "shell/account/MYRSignUpViewController.h"

#include "platform/LocalizedString.h"
#include "platform/services/ProductAnalyticsClient.h"
#include "platform/services/Services.h"
#include "platform/services/WebAnalyticsTracker.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRBackKey.h"
#include "shell/account/MYRAccountForm.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "shell/account/MYRKeyboardControls.h"
#include "toolkit/WJStringAdditions.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

MYRSignUpViewController::MYRSignUpViewController(QObject *parent) : MYRIntroViewController(parent) {}

bool MYRSignUpViewController::isValidEmail(const QString &text)
{
    return WJStringAdditions::isEmail(text);
}

bool MYRSignUpViewController::isValidPassword(const QString &text)
{
    // A password needs at least seven characters and at least one ASCII capital from A to Z.
    // "Secret12" passes, "secret12" has no capital and "Abcdef" is only six long. Accented or
    // other non-ASCII capitals do not count.
    if (text.size() <= 6)
        return false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return true;
    }
    return false;
}

bool MYRSignUpViewController::isValidUsername(const QString &text)
{
    // A user name needs at least three characters: "abc" passes and "ab" fails. The content itself
    // is not examined.
    return text.size() > 2;
}

// Matching is case-sensitive and tried in this order. So "Password too short" finds no field and
// goes to the general label, while "e-mail or password taken" goes to email. A message spelling
// "email" without the hyphen also finds no field.
QString MYRSignUpViewController::fieldOfMessage(const QString &message)
{
    if (message.contains(QLatin1String("e-mail")))
        return QStringLiteral("email");
    if (message.contains(QLatin1String("password")))
        return QStringLiteral("password");
    if (message.contains(QLatin1String("username")))
        return QStringLiteral("username");
    return QString();
}

void MYRSignUpViewController::viewDidLoad()
{
    MYRIntroViewController::viewDidLoad();
    QWidget *root = view();
    m_username = WJOutlet<QLineEdit>(root, QStringLiteral("usernameTextField"));
    m_email = WJOutlet<QLineEdit>(root, QStringLiteral("emailTextField"));
    m_password = WJOutlet<QLineEdit>(root, QStringLiteral("passwordTextField"));
    m_usernameError = WJOutlet<QLabel>(root, QStringLiteral("usernameErrorLabel"));
    m_emailError = WJOutlet<QLabel>(root, QStringLiteral("emailErrorLabel"));
    m_passwordError = WJOutlet<QLabel>(root, QStringLiteral("passwordErrorLabel"));
    m_errorLabel = WJOutlet<QLabel>(root, QStringLiteral("errorLabel"));
    m_loading = WJOutlet<QLabel>(root, QStringLiteral("loadingImageView"));
    m_subscribeButton = WJOutlet<QAbstractButton>(root, QStringLiteral("subscribeButton"));
    m_closeButton = WJOutlet<QAbstractButton>(root, QStringLiteral("closeButton"));

    // The password label keeps its hint until a check replaces it.
    for (QLabel *label : {m_usernameError.data(), m_emailError.data(), m_errorLabel.data()}) {
        if (label)
            label->clear();
    }
    // Fields are handed to the keyboard controls in the same order as the return-key chain below.
    m_keyboardControls = new MYRKeyboardControls(root);
    m_keyboardControls->setFields({m_username, m_email, m_password});
    if (root->layout())
        root->layout()->addWidget(m_keyboardControls);
    MYRAccountForm::setUpLoadingAnimation(m_loading);
    // The button starts disabled, and updateButton re-enables it on each user edit once all three
    // fields hold text.
    MYRAccountForm::setSubmitEnabled(m_subscribeButton, false);
    if (m_password)
        m_password->setEchoMode(QLineEdit::Password);

    for (QLineEdit *field : {m_username.data(), m_email.data(), m_password.data()}) {
        if (!field)
            continue;
        connect(field, &QLineEdit::textEdited, this, &MYRSignUpViewController::updateButton);
        // editingFinished also fires when focus leaves, so leaving a field shows or hides its
        // error at once.
        connect(field, &QLineEdit::editingFinished, this, [this, field] { checkField(field); });
    }
    if (m_username && m_email)
        connect(m_username, &QLineEdit::returnPressed, m_email.data(), qOverload<>(&QWidget::setFocus));
    if (m_email && m_password)
        connect(m_email, &QLineEdit::returnPressed, m_password.data(), qOverload<>(&QWidget::setFocus));
    if (m_password)
        connect(m_password, &QLineEdit::returnPressed, this, &MYRSignUpViewController::subscribe);
    if (m_subscribeButton)
        connect(m_subscribeButton, &QAbstractButton::clicked, this, &MYRSignUpViewController::subscribe);
    if (m_closeButton)
        connect(m_closeButton, &QAbstractButton::clicked, this, &MYRSignUpViewController::close);
    MYRBackKey::registerControl(m_closeButton, root);
}

void MYRSignUpViewController::updateButton()
{
    MYRAccountForm::setSubmitEnabled(m_subscribeButton, MYRAccountForm::allFilled({m_username, m_email, m_password}));
}

bool MYRSignUpViewController::checkField(QLineEdit *field)
{
    if (!field)
        return false;
    struct Rule
    {
        bool valid;
        const char *key;
        QLabel *label;
    };
    // A field that is none of the three keeps the default: valid, with no key and no label.
    Rule rule{true, nullptr, nullptr};
    if (field == m_email)
        rule = {isValidEmail(field->text()), "ERROR_INVALID_EMAIL_FORMAT", m_emailError};
    else if (field == m_password)
        rule = {isValidPassword(field->text()), "ERROR_INVALID_PASSWORD_FORMAT", m_passwordError};
    else if (field == m_username)
        rule = {isValidUsername(field->text()), "ERROR_INVALID_USERNAME_FORMAT", m_usernameError};
    if (rule.valid)
        MYRAccountForm::hideError(rule.label);
    else
        MYRAccountForm::showError(rule.label, orvio::localizedString(QString::fromLatin1(rule.key)));
    return rule.valid;
}

bool MYRSignUpViewController::isFormValid()
{
    // Every field is checked, so all three labels are brought up to date at once.
    const bool email = checkField(m_email);
    const bool password = checkField(m_password);
    const bool username = checkField(m_username);
    return email && password && username;
}

void MYRSignUpViewController::close()
{
    if (auto *storyboard = MYRIntroStoryboard::storyboardOf(this))
        storyboard->dismissViewController(this);
}

void MYRSignUpViewController::subscribe()
{
    if (m_keyboardControls)
        m_keyboardControls->done();
    // When isFormValid fails it has already updated the field labels, so the method returns with
    // errors shown and no request sent.
    if (!m_username || !m_email || !m_password || !isFormValid())
        return;
    MYRAccountForm::hideError(m_errorLabel);
    MYRAccountForm::setLoadingVisible(m_loading, true);

    // The reply may arrive after the controller is gone, so the guarded pointer is tested before
    // its members are used.
    QPointer<MYRSignUpViewController> self(this);
    MYRUserAccessor::sharedInstance()->signUpWithUsername(
        m_username->text(), m_email->text(), m_password->text(),
        [self](bool success, const std::optional<QStringList> &messages) {
            if (self)
                MYRAccountForm::setLoadingVisible(self->m_loading, false);
            // Analytics are logged even when the controller has been deleted; only the UI steps
            // are skipped.
            if (const auto analytics = orvio::Services::productAnalyticsClient())
                analytics->logEvent(QStringLiteral("Onboarding.SignUp"), {{QStringLiteral("Success"), success}});
            if (const auto tracker = orvio::Services::webAnalyticsTracker())
                tracker->sendEvent(QStringLiteral("ui_action"), QStringLiteral("Onboarding.Signup"),
                                   QStringLiteral("success"));
            if (!self)
                return;
            if (success) {
                if (auto *storyboard = MYRIntroStoryboard::storyboardOf(self))
                    storyboard->performSegue(QStringLiteral("toInterests"));
                return;
            }
            QStringList general;
            // A missing message list is treated as empty, so a refusal without messages changes no
            // label.
            for (const QString &message : messages.value_or(QStringList())) {
                const QString field = fieldOfMessage(message);
                if (field == QLatin1String("email"))
                    MYRAccountForm::showError(self->m_emailError, message);
                else if (field == QLatin1String("password"))
                    MYRAccountForm::showError(self->m_passwordError, message);
                else if (field == QLatin1String("username"))
                    MYRAccountForm::showError(self->m_usernameError, message);
                else
                    general.append(message);
            }
            // A refusal that names no field is still told to the viewer.
            if (!general.isEmpty())
                MYRAccountForm::showError(self->m_errorLabel, MYRAccountForm::joinedMessages(general));
        });
}
