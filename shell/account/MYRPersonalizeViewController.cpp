/*
 * Runs a one- or two-step survey over named form widgets. viewDidLoad gathers numbered interest
 * and yoga buttons into radio-like groups. A pick in either group records its index and enables
 * submit, and submit logs the pick to product analytics. On the first submit, interest index 0
 * swaps the interest panel for the yoga panel and waits for a second submit, while any other index
 * goes straight to finish. m_hasSubmittedOnce tells the two submits apart, and finish leaves the
 * intro storyboard before showing the main home.
 */
#include "shell/account/MYRPersonalizeViewController.h"

#include "platform/services/ProductAnalyticsClient.h"
#include "platform/services/Services.h"
#include "shell/MYRAppController.h"
#include "shell/account/MYRAccountForm.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "toolkit/views/WJFormLoader.h"

#include <QAbstractButton>
#include <QLabel>

MYRPersonalizeViewController::MYRPersonalizeViewController(QObject *parent) : MYRIntroViewController(parent) {}

void MYRPersonalizeViewController::viewDidLoad()
{
    MYRIntroViewController::viewDidLoad();
    QWidget *root = view();
    m_submitButton = WJOutlet<QAbstractButton>(root, QStringLiteral("submitButton"));
    m_yogaView = WJOutlet<QWidget>(root, QStringLiteral("yogaView"));
    m_interestView = WJOutlet<QWidget>(root, QStringLiteral("interestView"));
    m_titleLabel = WJOutlet<QLabel>(root, QStringLiteral("titleLabel"));
    // The outlet collections: interestButton0, interestButton1... in order.
    for (int i = 0;; ++i) {
        auto *button = WJOutlet<QAbstractButton>(root, QStringLiteral("interestButton%1").arg(i));
        if (!button)
            break;
        m_interestButtons.append(button);
        button->setCheckable(true);
        connect(button, &QAbstractButton::clicked, this, [this, button] { interest(button); });
    }
    for (int i = 0;; ++i) {
        auto *button = WJOutlet<QAbstractButton>(root, QStringLiteral("yogaButton%1").arg(i));
        if (!button)
            break;
        m_yogaButtons.append(button);
        button->setCheckable(true);
        connect(button, &QAbstractButton::clicked, this, [this, button] { yoga(button); });
    }
    if (m_submitButton)
        connect(m_submitButton, &QAbstractButton::clicked, this, &MYRPersonalizeViewController::submit);

    // A first submit before any pick would log -1, but submit stays disabled until a button is
    // chosen.
    m_selectedInterest = -1;
    m_selectedYoga = -1;
    m_hasSubmittedOnce = false;
    if (m_yogaView)
        m_yogaView->hide();
    MYRAccountForm::setSubmitEnabled(m_submitButton, false);
}

// Unchecks the whole group and then checks the chosen button, so at most one stays checked.
// Returns the chosen button's index, or -1 if it is not in the list.
int MYRPersonalizeViewController::choose(const QList<QAbstractButton *> &buttons, QAbstractButton *chosen)
{
    for (QAbstractButton *button : buttons)
        button->setChecked(false);
    chosen->setChecked(true);
    return int(buttons.indexOf(chosen));
}

void MYRPersonalizeViewController::interest(QAbstractButton *button)
{
    m_selectedInterest = choose(m_interestButtons, button);
    MYRAccountForm::setSubmitEnabled(m_submitButton, true);
}

void MYRPersonalizeViewController::yoga(QAbstractButton *button)
{
    m_selectedYoga = choose(m_yogaButtons, button);
    MYRAccountForm::setSubmitEnabled(m_submitButton, true);
}

void MYRPersonalizeViewController::submit()
{
    const auto analytics = orvio::Services::productAnalyticsClient();
    if (!m_hasSubmittedOnce) {
        if (analytics)
            analytics->logEvent(QStringLiteral("Onboarding.Survey"), {{QStringLiteral("Category"), m_selectedInterest}});
        if (m_selectedInterest == 0) {
            // The yoga step starts with submit disabled again, so a yoga button must be picked
            // before the second submit.
            MYRAccountForm::setSubmitEnabled(m_submitButton, false);
            if (m_yogaView)
                m_yogaView->show();
            if (m_interestView)
                m_interestView->hide();
            m_hasSubmittedOnce = true;
            if (m_titleLabel)
                m_titleLabel->setText(QStringLiteral("WHERE ARE YOU IN YOUR YOGA PRACTICE?"));
            return;
        }
        finish();
        return;
    }
    if (analytics)
        analytics->logEvent(QStringLiteral("Onboarding.SurveyYoga"), {{QStringLiteral("Category"), m_selectedYoga}});
    finish();
}

void MYRPersonalizeViewController::finish()
{
    // done runs either as the dismissal's completion or directly when the controller has no
    // storyboard.
    auto done = [] { MYRAppController::sharedInstance()->displayMainHome(); };
    if (auto *storyboard = MYRIntroStoryboard::storyboardOf(this)) {
        // The survey leaves the account screens with every scene it came through.
        const auto scenes = storyboard->scenes();
        // With two or more scenes the second scene is the one dismissed; with one or none the
        // controller dismisses itself.
        storyboard->dismissViewController(scenes.size() > 1 ? scenes[1] : this, done);
    } else {
        done();
    }
}
