#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Makes the views of the designer forms (.ui) by name.
//
// The forms are compiled at build time (uic, see orvio_add_forms() in
// cmake/OrvioForms.cmake): each form becomes a set-up function that makes the
// form's top-level widget of the class the form names, its children and their
// properties. Each library registers its forms' set-up functions under the
// forms' names from its registration function (the kit's own forms are always
// there); loadForm() calls the one registered under a name. Nothing is read or
// parsed at run time.
//
// The classes that forms name are registered as well, with a factory per class
// name: registerViewClass<T>() once at start-up (see toolkit/views/README.md).
// The compiled forms make the same classes as these factories ("QLineEdit" is
// registered as WJTextField, and a form's text field is made as one).
//
// GUI thread only.
class WJFormLoader
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;
    // A compiled form: its top-level widget, made a child of `parent`.
    using FormSetup = QWidget *(*)(QWidget *parent);

    // Registers (or replaces) the factory for `className`.
    static void registerViewClass(const QString &className, Factory factory);
    template <typename T> static void registerViewClass(const QString &className)
    {
        registerViewClass(className, [](QWidget *parent) -> QWidget * { return new T(parent); });
    }
    template <typename T> static void registerViewClass()
    {
        registerViewClass<T>(QString::fromLatin1(T::staticMetaObject.className()));
    }
    static bool isRegistered(const QString &className);
    // The factory registered for `className`; empty when there is none.
    static Factory viewClass(const QString &className);

    // Registers (or replaces) the set-up function of form `formName`.
    static void registerForm(const QString &formName, FormSetup setup);
    static bool formExists(const QString &formName);

    // The top-level widget of form `formName`, made a child of `parent`, with
    // awakeFromNib() called; nullptr (with a warning) when no such form is
    // registered.
    static QWidget *loadForm(const QString &formName, QWidget *parent = nullptr);

    // Calls awakeFromNib() on every widget under `top` that implements
    // WJAwakeFromNib, then on `top`.
    static void awakeFromNib(QWidget *top);
};

// The outlet `name` of a view made from a form: its descendant of type T whose
// objectName is `name` (nullptr when there is none).
template <typename T> T *WJOutlet(const QWidget *view, const QString &name)
{
    return view ? view->findChild<T *>(name) : nullptr;
}
