#pragma once

#include <QString>
#include <QWidget>
#include <QtDebug>

// Views made from their designer forms.
//
// A view class has a form named exactly like the class. A form holds one
// layout; a class whose phone layout differs has a second form
// "<Class>~phone". The tablet takes "<Class>", every other device the phone
// form when it exists, else "<Class>". On a phone, a layout drawn exactly 568
// points wide is stretched to the screen's width (DeviceProfile); other widths
// are kept, and nothing is stretched on a tablet.
namespace WJView {

// The form name the factory uses for `className` on the current device.
QString formNameForClass(const QString &className);

// A new view from the form of `className` (see above), made a child of
// `parent`; nullptr when the form is missing.
QWidget *viewFactory(const QString &className, QWidget *parent = nullptr);

// A new T from the form named like T. nullptr (and nothing made) when the
// form is missing or its top-level widget is not a T.
template <typename T> T *viewFactory(QWidget *parent = nullptr)
{
    QWidget *view = viewFactory(QString::fromLatin1(T::staticMetaObject.className()), parent);
    T *typed = qobject_cast<T *>(view);
    if (view && !typed) {
        qWarning("WJView::viewFactory: the form of %s does not make one", T::staticMetaObject.className());
        delete view;
    }
    return typed;
}

// The top-level widget of form `formName`, as it stands; nullptr when missing.
QWidget *viewWithNib(const QString &formName, QWidget *parent = nullptr);

} // namespace WJView
