#include "shell/MYRPlaceholderViewController.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *nameLabel(const QString &screenName, QWidget *parent)
{
    auto *label = new QLabel(screenName, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(160, 160, 160); font-size: 11pt;"));
    return label;
}

} // namespace

MYRPlaceholderViewController::MYRPlaceholderViewController(const QString &screenName, QObject *parent)
    : MYRViewController(parent), m_screenName(screenName)
{
}

QWidget *MYRPlaceholderViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(m_screenName);
    auto *layout = new QVBoxLayout(view);
    layout->addWidget(nameLabel(m_screenName, view));
    return view;
}

QWidget *MYRPlaceholderViewController::contentPlaceholder(const QString &screenName)
{
    QWidget *root = view();
    if (auto *existing = root->findChild<QWidget *>(screenName, Qt::FindDirectChildrenOnly))
        return existing;
    auto *content = new QWidget(root);
    content->setObjectName(screenName);
    root->layout()->addWidget(content);
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(nameLabel(screenName, content));
    return content;
}
