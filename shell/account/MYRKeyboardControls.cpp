/*
 * Builds the previous/next/done bar and keeps it in step with the application's focus.
 * onFocusChanged makes a focused field of the bar active and shows the bar. It hides the bar when
 * the focus goes anywhere outside both the fields and the bar. The event filter on each field
 * reports the start of editing. setFields changes the focus policy only of the form's children
 * present when it runs, so it must come after the form is built. Fields are held by guarded
 * pointers, so a deleted field reads as null and is skipped.
 */
#include "shell/account/MYRKeyboardControls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

MYRKeyboardControls::MYRKeyboardControls(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("keyboardControls"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    m_previous = new QPushButton(tr("Previous"), this);
    m_next = new QPushButton(tr("Next"), this);
    m_done = new QPushButton(tr("Done"), this);
    for (QPushButton *button : {m_previous, m_next, m_done})
        button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addStretch();
    layout->addWidget(m_done);
    connect(m_previous, &QPushButton::clicked, this, &MYRKeyboardControls::selectPrevious);
    connect(m_next, &QPushButton::clicked, this, &MYRKeyboardControls::selectNext);
    // done() runs first, so doneTapped listeners see the focus cleared and the bar hidden.
    connect(m_done, &QPushButton::clicked, this, [this] {
        done();
        emit doneTapped();
    });
    connect(qApp, &QApplication::focusChanged, this, &MYRKeyboardControls::onFocusChanged);
    // Hidden until one of its fields takes the focus.
    hide();
}

void MYRKeyboardControls::setFields(const QList<QLineEdit *> &fields)
{
    // A press anywhere on the form but a field (a button, the scrolled area
    // around the fields) leaves the editing as it is.
    if (QWidget *form = parentWidget()) {
        for (QWidget *widget : form->findChildren<QWidget *>()) {
            // Every widget whose policy includes click focus (for example StrongFocus), other than
            // a line edit, keeps Tab focus only.
            if (!qobject_cast<QLineEdit *>(widget) && (widget->focusPolicy() & Qt::ClickFocus))
                widget->setFocusPolicy(Qt::TabFocus);
        }
    }
    // The old fields are detached so they stop reporting focus-in.
    for (const auto &field : std::as_const(m_fields)) {
        if (field)
            field->removeEventFilter(this);
    }
    m_fields.clear();
    for (QLineEdit *field : fields) {
        m_fields.append(field);
        // A null entry still takes its place in the order. Previous and next stop at it.
        if (field)
            field->installEventFilter(this);
    }
    updateButtons();
}

bool MYRKeyboardControls::eventFilter(QObject *watched, QEvent *event)
{
    // A field takes the focus because the viewer goes to it (a click, the
    // bar, the return key, Tab), not because its window became active again.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that comes back with the window or after a popup closes is not a new edit. The
        // cast holds because the filter is installed only on the fields.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            emit fieldDidBeginEditing(static_cast<QLineEdit *>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

QList<QLineEdit *> MYRKeyboardControls::fields() const
{
    QList<QLineEdit *> out;
    for (const auto &field : m_fields)
        out.append(field);
    return out;
}

void MYRKeyboardControls::setActiveField(QLineEdit *field)
{
    m_active = field;
    updateButtons();
}

void MYRKeyboardControls::selectPrevious()
{
    // indexOf gives -1 for a null or unlisted active field. At 0 or -1 nothing moves.
    const qsizetype at = fields().indexOf(m_active.data());
    if (at > 0 && m_fields[at - 1]) {
        // setFocus also reaches onFocusChanged, which makes the same field active. Setting it here
        // keeps the buttons right even if that does not happen.
        m_fields[at - 1]->setFocus(Qt::TabFocusReason);
        setActiveField(m_fields[at - 1]);
        emit fieldChanged(m_active);
    }
}

void MYRKeyboardControls::selectNext()
{
    const qsizetype at = fields().indexOf(m_active.data());
    // Example with three fields: from position 1, next goes to 2. From position 2, 3 < 3 fails and
    // nothing moves.
    if (at >= 0 && at + 1 < m_fields.size() && m_fields[at + 1]) {
        m_fields[at + 1]->setFocus(Qt::TabFocusReason);
        setActiveField(m_fields[at + 1]);
        emit fieldChanged(m_active);
    }
}

void MYRKeyboardControls::done()
{
    // Clearing the focus also reaches onFocusChanged. The bar is hidden here in any case.
    if (m_active)
        m_active->clearFocus();
    hide();
}

void MYRKeyboardControls::onFocusChanged(QWidget *, QWidget *now)
{
    auto *field = qobject_cast<QLineEdit *>(now);
    if (field && fields().contains(field)) {
        setActiveField(field);
        show();
        raise();
    } else if (!now || !isAncestorOf(now)) {
        hide();
    }
}

void MYRKeyboardControls::updateButtons()
{
    const qsizetype at = fields().indexOf(m_active.data());
    // Example with two fields: active 0 disables previous only; active 1 disables next only; no
    // active field disables both.
    m_previous->setEnabled(at > 0);
    m_next->setEnabled(at >= 0 && at + 1 < m_fields.size());
}
