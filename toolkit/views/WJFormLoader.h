#pragma once

#include <QString>
#include <QUiLoader>
#include <QWidget>

#include <functional>

// Loads the designer forms (.ui) of the views at run time from the Qt resource
// system, ":/forms/<name>.ui", and makes our own widget classes for them.
//
// A class named in a form (as the top-level class, or through a promoted
// widget) is made by the factory registered for that name; every other class
// by QUiLoader as usual. The kit registers its own classes; others register
// theirs once at start-up with registerViewClass<T>() (see toolkit/views/README.md).
// "QLineEdit" is registered as WJTextField, so every text field of a form has
// the system's 15-point text inset.
//
// GUI thread only.
class WJFormLoader : public QUiLoader
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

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

    // ":/forms/<formName>.ui".
    static QString formPath(const QString &formName);
    static bool formExists(const QString &formName);

    // The top-level widget of form `formName`, made a child of `parent`, with
    // awakeFromNib() called; nullptr (with a warning) when the form is missing
    // or cannot be built.
    static QWidget *loadForm(const QString &formName, QWidget *parent = nullptr);

    QWidget *createWidget(const QString &className, QWidget *parent = nullptr,
                          const QString &name = QString()) override;
};

// The outlet `name` of a view made from a form: its descendant of type T whose
// objectName is `name` (nullptr when there is none).
template <typename T> T *WJOutlet(const QWidget *view, const QString &name)
{
    return view ? view->findChild<T *>(name) : nullptr;
}
