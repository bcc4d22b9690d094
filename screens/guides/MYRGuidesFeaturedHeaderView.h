#pragma once

#include "screens/guides/MYRGuidesHeaderView.h"

#include <memory>

class MYRButton;
class MYRGuide;
class MYRUserGuide;
class QLabel;
class WJActivityIndicatorView;
class WJWebImageView;

// The guides grid's header with a featured guide (or the viewer's guide in
// progress): its picture, texts, the viewer's status line and the guide's
// action button. Made from the form "MYRGuidesFeaturedHeaderView".
class MYRGuidesFeaturedHeaderView : public MYRGuidesHeaderView
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "kMYRGuidesFeaturedHeaderView";
    static constexpr int kHeight = 320;

    explicit MYRGuidesFeaturedHeaderView(QWidget *parent = nullptr);
    void awakeFromNib() override;
    // Clears the texts and the picture; the action button keeps its title and code.
    void prepareForReuse() override;

    std::shared_ptr<MYRGuide> guide() const { return m_guide; }
    // The featured guide, with the button for the viewer's state.
    void setGuide(const std::shared_ptr<MYRGuide> &guide);
    std::shared_ptr<MYRUserGuide> userGuide() const { return m_userGuide; }
    // A guide the viewer follows: fetched first, the texts hidden meanwhile.
    void setUserGuide(const std::shared_ptr<MYRUserGuide> &userGuide);

    // The button, by its guide action code.
    void actionTapped();

    WJWebImageView *imageView() const { return m_imageView; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    QWidget *featuredView() const { return m_featuredView; }
    QLabel *typeLabel() const { return m_typeLabel; }
    QLabel *dayLabel() const { return m_dayLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QLabel *statusLabel() const { return m_statusLabel; }
    MYRButton *actionButton() const { return m_actionButton; }

private:
    // Title, info and picture of `guide`.
    void showGuide(const std::shared_ptr<MYRGuide> &guide);
    // The two joined rows: "Go To Day n" (3) or "START IT AGAIN" (4).
    void showJoinedState(const QString &guideNid);

    WJWebImageView *m_imageView = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    QWidget *m_featuredView = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_dayLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    MYRButton *m_actionButton = nullptr;
    std::shared_ptr<MYRGuide> m_guide;
    std::shared_ptr<MYRUserGuide> m_userGuide;
};
