#pragma once

#include <QIcon>
#include <QLabel>
#include <QString>

// The look of the player's controls, kept to themselves: the controls are
// laid over whatever view holds the picture (the main frame's, whose style
// sheet styles its own "topBarView" and "titleLabel"), so they carry a style
// sheet of their own that states every colour and border of their parts. A
// widget's nearest style sheet wins over its ancestors', whatever the
// selectors' weight, so no host's sheet changes how the controls look.
//
// The bars are black at 88 % over the picture: the darkest the title's
// colour (92, 115, 138) needs to keep 3:1 over a white frame.
namespace MYRPlayerControlsLook {

// The style sheet of the controls' view.
QString styleSheet();

// The close button's mark: a white cross of kCloseMarkSize points (drawn
// for screens of scale 1 to 3), in a target of kCloseTargetSize points.
QIcon closeMarkIcon();
inline constexpr int kCloseMarkSize = 24;
inline constexpr int kCloseTargetSize = 48;

// The bars' colour.
inline constexpr int kBarAlpha = 224;

} // namespace MYRPlayerControlsLook

// The title in the top bar, shortened with an ellipsis to the width it is
// given once on screen (a long title never pushes the close button out).
// Plain text only: a title from the service never turns into markup.
class MYRPlayerTitleLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MYRPlayerTitleLabel(QWidget *parent = nullptr);

    // The whole title; text() is the part that fits.
    void setTitle(const QString &title);
    QString title() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString m_title;
};
