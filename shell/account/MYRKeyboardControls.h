#pragma once

#include <QList>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QPushButton;

// The bar of previous, next and done over the fields of a form. It follows
// the focus: the field being edited is the active field; previous and next
// move between the fields in their order (disabled at the ends); done ends
// editing. The bar is shown while one of its fields is being edited.
//
// A tap on the form (the bar's parent) anywhere but on a field (a button, the
// scrolled area around the fields) leaves the field being edited as it is,
// as a tap does on the device: those take the focus from Tab only.
// (Taking it on the press ended the editing, the bar went away and the form
// grew under the pointer before the release, so the release missed the
// button and its tap did nothing.)
class MYRKeyboardControls : public QWidget
{
    Q_OBJECT

public:
    explicit MYRKeyboardControls(QWidget *parent = nullptr);

    void setFields(const QList<QLineEdit *> &fields);
    QList<QLineEdit *> fields() const;
    QLineEdit *activeField() const { return m_active; }
    void setActiveField(QLineEdit *field);

    void selectPrevious();
    void selectNext();
    // Ends editing of the active field.
    void done();

signals:
    void doneTapped();
    // Previous or next moved to `field`.
    void fieldChanged(QLineEdit *field);
    // The viewer went to one of the fields (a click, the bar, the return
    // key, Tab; not the window becoming active again): it begins editing.
    void fieldDidBeginEditing(QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    void updateButtons();

    QList<QPointer<QLineEdit>> m_fields;
    QPointer<QLineEdit> m_active;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_done = nullptr;
};
