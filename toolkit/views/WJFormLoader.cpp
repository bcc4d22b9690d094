#include "toolkit/views/WJFormLoader.h"

#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJActivityView.h"
#include "toolkit/views/WJAwakeFromNib.h"
#include "toolkit/views/WJBlockerView.h"
#include "toolkit/views/WJTextField.h"
#include "toolkit/views/WJWebImageView.h"

#include <QFile>
#include <QHash>
#include <QWidget>
#include <QtDebug>

namespace {

QHash<QString, WJFormLoader::Factory> &registry()
{
    static QHash<QString, WJFormLoader::Factory> table = [] {
        QHash<QString, WJFormLoader::Factory> kit;
        kit.insert(QStringLiteral("QLineEdit"), [](QWidget *parent) { return new WJTextField(parent); });
        kit.insert(QStringLiteral("WJTextField"), [](QWidget *parent) { return new WJTextField(parent); });
        kit.insert(QStringLiteral("WJActivityIndicatorView"),
                   [](QWidget *parent) { return new WJActivityIndicatorView(parent); });
        kit.insert(QStringLiteral("WJActivityView"),
                   [](QWidget *parent) { return new WJActivityView(parent); });
        kit.insert(QStringLiteral("WJBlockerView"),
                   [](QWidget *parent) { return new WJBlockerView(parent); });
        kit.insert(QStringLiteral("WJWebImageView"),
                   [](QWidget *parent) { return new WJWebImageView(parent); });

        return kit;
    }();
    return table;
}

void awake(QWidget *top)
{
    const auto descendants = top->findChildren<QWidget *>();
    for (QWidget *widget : descendants) {
        if (auto *awakable = dynamic_cast<WJAwakeFromNib *>(widget))
            awakable->awakeFromNib();
    }
    if (auto *awakable = dynamic_cast<WJAwakeFromNib *>(top))
        awakable->awakeFromNib();
}

} // namespace

void WJFormLoader::registerViewClass(const QString &className, Factory factory)
{
    registry().insert(className, std::move(factory));
}

bool WJFormLoader::isRegistered(const QString &className)
{
    return registry().contains(className);
}

QString WJFormLoader::formPath(const QString &formName)
{
    return QStringLiteral(":/forms/%1.ui").arg(formName);
}

bool WJFormLoader::formExists(const QString &formName)
{
    return !formName.isEmpty() && QFile::exists(formPath(formName));
}

QWidget *WJFormLoader::loadForm(const QString &formName, QWidget *parent)
{
    QFile file(formPath(formName));
    if (formName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning("WJFormLoader: no form named \"%s\"", qPrintable(formName));
        return nullptr;
    }
    WJFormLoader loader;
    QWidget *top = loader.load(&file, parent);
    if (!top) {
        qWarning("WJFormLoader: form \"%s\" cannot be built: %s", qPrintable(formName),
                 qPrintable(loader.errorString()));
        return nullptr;
    }
    awake(top);
    return top;
}

QWidget *WJFormLoader::createWidget(const QString &className, QWidget *parent, const QString &name)
{
    const auto found = registry().constFind(className);
    if (found == registry().constEnd())
        return QUiLoader::createWidget(className, parent, name);
    QWidget *widget = (*found)(parent);
    widget->setObjectName(name);
    return widget;
}
