#pragma once

#include "shell/account/MYRIntroViewController.h"

#include <QList>
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>


// The two-step survey after sign-up: the viewer's main interest, and, when
// it is the first one offered, how far they are in their yoga practice. The
// answers go to the product analytics only; then the home screen.
class MYRPersonalizeViewController : public MYRIntroViewController
{
    Q_OBJECT

public:
    explicit MYRPersonalizeViewController(QObject *parent = nullptr);

    QList<QAbstractButton *> interestButtons() const { return m_interestButtons; }
    QList<QAbstractButton *> yogaButtons() const { return m_yogaButtons; }
    QAbstractButton *submitButton() const { return m_submitButton; }
    QWidget *yogaView() const { return m_yogaView; }
    QWidget *interestView() const { return m_interestView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    int selectedInterest() const { return m_selectedInterest; }
    int selectedYoga() const { return m_selectedYoga; }
    bool hasSubmittedOnce() const { return m_hasSubmittedOnce; }

    void interest(QAbstractButton *button);
    void yoga(QAbstractButton *button);
    void submit();

protected:
    void viewDidLoad() override;

private:
    static int choose(const QList<QAbstractButton *> &buttons, QAbstractButton *chosen);
    void finish();

    QList<QAbstractButton *> m_interestButtons;
    QList<QAbstractButton *> m_yogaButtons;
    QPointer<QAbstractButton> m_submitButton;
    QPointer<QWidget> m_yogaView;
    QPointer<QWidget> m_interestView;
    QPointer<QLabel> m_titleLabel;
    int m_selectedInterest = -1;
    int m_selectedYoga = -1;
    bool m_hasSubmittedOnce = false;
};
