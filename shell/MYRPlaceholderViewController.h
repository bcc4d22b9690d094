#pragma once

#include "shell/MYRViewController.h"

// SLOT FOR A SCREEN STILL TO BE BUILT. Stands in for a root screen (the main
// frame, the account screens) so that start-up can show which one it chose:
// an empty white view named after the screen, with the name in small grey
// letters. It does nothing else; the real screen replaces it.
class MYRPlaceholderViewController : public MYRViewController
{
    Q_OBJECT

public:
    explicit MYRPlaceholderViewController(const QString &screenName, QObject *parent = nullptr);

    QString screenName() const { return m_screenName; }

    // A new view without a parent, named `screenName`, showing the name in
    // small grey letters: the look of every screen still to be built.
    static QWidget *makePlaceholderView(const QString &screenName);

protected:
    QWidget *loadView() override;

private:
    QString m_screenName;
};
