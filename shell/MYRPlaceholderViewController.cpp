/*
 * Builds the placeholder view a root screen shows until it is built, both as the controller's own
 * view and for any caller of the static maker.
 */
#include "shell/MYRPlaceholderViewController.h"

#include <QLabel>
#include <QVBoxLayout>

MYRPlaceholderViewController::MYRPlaceholderViewController(const QString &screenName, QObject *parent)
    : MYRViewController(parent), m_screenName(screenName)
{
}

QWidget *MYRPlaceholderViewController::makePlaceholderView(const QString &screenName)
{
    auto *view = new QWidget;
    view->setObjectName(screenName);
    // Plain text keeps a screen name from ever being read as markup, and the vertical layout keeps
    // the label centred at any view size.
    auto *label = new QLabel(screenName, view);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(160, 160, 160); font-size: 11pt;"));
    (new QVBoxLayout(view))->addWidget(label);
    return view;
}

QWidget *MYRPlaceholderViewController::loadView()
{
    return makePlaceholderView(m_screenName);
}
