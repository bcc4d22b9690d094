#pragma once

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <memory>

class MYRButton;
class MYRGuide;
class MYRLabel;
class MYRUserGuideDay;

class MYRGuideDayHeaderViewDelegate
{
public:
    virtual ~MYRGuideDayHeaderViewDelegate() = default;
    virtual void showUserGuideDay(const std::shared_ptr<MYRUserGuideDay> &day) = 0;
};

// A section header of the guide panel: the days' caption, thin bars and the
// guide's action button, centred or on the right; what shows is chosen per
// section. Made from the form "MYRGuideDayHeaderView".
class MYRGuideDayHeaderView : public MYRCollectionViewCell, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "MYRGuideDayHeaderView";

    explicit MYRGuideDayHeaderView(QWidget *parent = nullptr);
    void awakeFromNib() override;

    MYRGuideDayHeaderViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MYRGuideDayHeaderViewDelegate *delegate) { m_delegate = delegate; }

    struct Parts
    {
        bool title = false;
        bool centerButton = false;
        bool rightButton = false;
        bool topBar = false;
        bool middleBar = false;
        bool bottomBar = false;
    };
    // Both buttons get the same title and guide action code for the status
    // and the current day; `parts` says what shows (a button is enabled
    // exactly when it shows).
    void setGuide(const std::shared_ptr<MYRGuide> &guide, const std::shared_ptr<MYRUserGuideDay> &currentUserGuideDay,
                  int status, const Parts &parts);
    // Either button, by its guide action code.
    void startTapped(MYRButton *button);

    std::shared_ptr<MYRGuide> guide() const { return m_guide; }
    std::shared_ptr<MYRUserGuideDay> userGuideDay() const { return m_userGuideDay; }
    MYRLabel *titleLabel() const { return m_titleLabel; }
    QWidget *topBar() const { return m_topBar; }
    QWidget *middleBar() const { return m_middleBar; }
    QWidget *bottomBar() const { return m_bottomBar; }
    MYRButton *rightButton() const { return m_rightButton; }
    MYRButton *centerButton() const { return m_centerButton; }

private:
    MYRGuideDayHeaderViewDelegate *m_delegate = nullptr;
    MYRLabel *m_titleLabel = nullptr;
    QWidget *m_topBar = nullptr;
    QWidget *m_middleBar = nullptr;
    QWidget *m_bottomBar = nullptr;
    MYRButton *m_rightButton = nullptr;
    MYRButton *m_centerButton = nullptr;
    std::shared_ptr<MYRGuide> m_guide;
    std::shared_ptr<MYRUserGuideDay> m_userGuideDay;
};
