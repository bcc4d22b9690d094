#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QWidget>

#include <memory>

class MYRButton;
class MYRGuide;
class MYRLabel;
class MYRUserGuide;
class WJWebImageView;

// The banner of the viewer's guide in progress at the top of the home
// screen: the guide's banner picture, its title, the day the viewer is on and
// a button to go there. A tap anywhere on the banner acts as the button.
// Made from the form "MYRGuideHeaderView", once per home screen.
class MYRGuideHeaderView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kFormName = "MYRGuideHeaderView";

    explicit MYRGuideHeaderView(QWidget *parent = nullptr);

    // Clears the texts and picks the generic picture and height of the device:
    // on a tablet 130 points high when wider than 1024 points, else 115; on a
    // phone the form's frame.
    void awakeFromNib() override;
    // The bundled generic picture of a header `width` points wide on this device.
    static QString genericPictureName(int width);

    std::shared_ptr<MYRGuide> guide() const { return m_guide; }
    // A guide to join: "GET STARTED" for a subscriber, else "LOG IN / SIGN UP".
    void setGuide(const std::shared_ptr<MYRGuide> &guide);
    std::shared_ptr<MYRUserGuide> userGuide() const { return m_userGuide; }
    // The guide the viewer follows: its banner picture (fetched with the
    // guide), its title and "Go To Day n" for its current day.
    void setUserGuide(const std::shared_ptr<MYRUserGuide> &userGuide);

    // The button or any tap on the banner: logs "Guide.Flag", then acts by the
    // button's guide action code.
    void actionTapped();

    WJWebImageView *imageView() const { return m_imageView; }
    MYRLabel *titleLabel() const { return m_titleLabel; }
    MYRLabel *statusLabel() const { return m_statusLabel; }
    MYRButton *actionButton() const { return m_actionButton; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The home screen gives the banner the screen's width: the picture fills
    // it, the button keeps its margin from the right edge and the texts take
    // the room left of it.
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadBannerPicture(const std::shared_ptr<MYRGuide> &guide);
    void layoutForWidth();

    WJWebImageView *m_imageView = nullptr;
    MYRLabel *m_titleLabel = nullptr;
    MYRLabel *m_statusLabel = nullptr;
    MYRButton *m_actionButton = nullptr;
    std::shared_ptr<MYRGuide> m_guide;
    std::shared_ptr<MYRUserGuide> m_userGuide;
    bool m_pressed = false;
    int m_buttonRightMargin = 0; // from the form
};
