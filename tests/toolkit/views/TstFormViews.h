#pragma once

// The classes that the test forms (tests/data/forms/) name.

#include "toolkit/views/WJAwakeFromNib.h"
#include "toolkit/views/WJFormLoader.h"

#include <QLabel>

// A class of ours named in a form, which finishes its set-up once loaded.
class TstAwakeLabel : public QLabel, public WJAwakeFromNib
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    void awakeFromNib() override { ++awakened; }
    int awakened = 0;
};

// A view class with its own form, TstOutletsView.ui; its outlets are found by name.
class TstOutletsView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    void awakeFromNib() override
    {
        title = WJOutlet<QLabel>(this, QStringLiteral("title"));
        awake = WJOutlet<TstAwakeLabel>(this, QStringLiteral("awake"));
        awakeCountSeenByTop = awake ? awake->awakened : -1;
    }
    QLabel *title = nullptr;
    TstAwakeLabel *awake = nullptr;
    int awakeCountSeenByTop = -1;
};

// Registers the test forms, compiled into the test (CMakeLists.txt).
void registerTestForms();
