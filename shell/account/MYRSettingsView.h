#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QWidget>


// The settings panel that slides over the main frame: the signed-in viewer's
// profile, the about page with the version, links to the service's privacy,
// terms and profile pages, and sign-out. Signed out, the panel is shorter:
// no profile, no sign-out.
class MYRSettingsView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    explicit MYRSettingsView(QWidget *parent = nullptr);

    void awakeFromNib() override;

    // What the panel shows for the session now (run when it is placed).
    void willMoveToSuperview(QWidget *superview);

    void closeTapped();
    void signOutTapped();
    void profileTapped();
    void aboutTapped();
    void backFromProfileTapped();
    void backFromAboutTapped();
    void privacyTapped();
    void termsTapped();
    void editProfileTapped();

    // The service's web pages, over https.
    static QUrl privacyURL();
    static QUrl termsURL();
    static QUrl profileURL();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeWaterMark();
    void showSubPage(QWidget *page);
    void hideSubPage(QWidget *page);

    QPointer<QWidget> m_navigationView;
    QPointer<QWidget> m_profileView;
    QPointer<QWidget> m_aboutView;
    QPointer<QLabel> m_versionLabel;
    QPointer<QAbstractButton> m_profileButton;
    QPointer<QAbstractButton> m_aboutButton;
    QPointer<QAbstractButton> m_privacyButton;
    QPointer<QAbstractButton> m_termsButton;
    QPointer<QAbstractButton> m_signOutButton;
    QPointer<QLabel> m_profileTitleLabel;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_emailLabel;
    QPointer<QLabel> m_userIdLabel;
    QPointer<QWidget> m_waterMarkImageView;
    QPointer<QWidget> m_lastSuperview;
};
