/*
 * Keeps two name-keyed tables in one function-local registry: factories that make view classes,
 * and set-up functions of compiled forms. The first call into the registry fills it with the kit's
 * classes and forms. Any later registration under the same name therefore replaces the kit's
 * entry. loadForm looks up a set-up function, runs it, and then calls awakeFromNib across the
 * resulting widget tree, top widget last.
 */
#include "toolkit/views/WJFormLoader.h"

#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJActivityView.h"
#include "toolkit/views/WJAwakeFromNib.h"
#include "toolkit/views/WJBlockerView.h"
#include "toolkit/views/WJTextField.h"
#include "toolkit/views/WJWebImageView.h"

#include <QHash>
#include <QWidget>
#include <QtDebug>

// The kit's own forms, compiled into this library (toolkit/views/CMakeLists.txt).
void registerKitForms();

namespace {

// Both tables map a name to a callable; QHash::insert replaces an entry of the same name.
struct Registry
{
    QHash<QString, WJFormLoader::Factory> classes;
    QHash<QString, WJFormLoader::FormSetup> forms;
};

// The registry, with the kit's classes and forms in it from the first use.
Registry &registry()
{
    static Registry table;
    // Setting the flag first lets the nested calls from registerKitForms() get the partly filled
    // table instead of filling it again without end.
    static bool kitRegistered = false;
    if (!kitRegistered) {
        kitRegistered = true; // before registerKitForms(), which comes back here
        auto &kit = table.classes;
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
        registerKitForms();
    }
    return table;
}

} // namespace

void WJFormLoader::registerViewClass(const QString &className, Factory factory)
{
    // The kit's entries are already in the table at this point, so an application factory for
    // "QLineEdit" replaces the WJTextField one.
    registry().classes.insert(className, std::move(factory));
}

bool WJFormLoader::isRegistered(const QString &className)
{
    return registry().classes.contains(className);
}

WJFormLoader::Factory WJFormLoader::viewClass(const QString &className)
{
    // value() returns an empty std::function for an unknown name, which callers can test before
    // calling.
    return registry().classes.value(className);
}

void WJFormLoader::registerForm(const QString &formName, FormSetup setup)
{
    registry().forms.insert(formName, setup);
}

bool WJFormLoader::formExists(const QString &formName)
{
    return registry().forms.contains(formName);
}

QWidget *WJFormLoader::loadForm(const QString &formName, QWidget *parent)
{
    // An unknown name gives a null function pointer, which the check below catches.
    const FormSetup setup = registry().forms.value(formName);
    if (!setup) {
        qWarning("WJFormLoader: no form named \"%s\"", qPrintable(formName));
        return nullptr;
    }
    QWidget *top = setup(parent);
    awakeFromNib(top);
    return top;
}

void WJFormLoader::awakeFromNib(QWidget *top)
{
    // findChildren searches recursively, so grandchildren are woken too, not only direct children.
    const auto descendants = top->findChildren<QWidget *>();
    for (QWidget *widget : descendants) {
        if (auto *awakable = dynamic_cast<WJAwakeFromNib *>(widget))
            awakable->awakeFromNib();
    }
    // The top widget is woken only after all of its descendants, so its awakeFromNib can rely on
    // theirs having run.
    if (auto *awakable = dynamic_cast<WJAwakeFromNib *>(top))
        awakable->awakeFromNib();
}
