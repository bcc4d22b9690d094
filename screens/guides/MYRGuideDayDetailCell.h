#pragma once

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QUrl>

#include <memory>

class MYRButton;
class MYRGuideDay;
class MYRNode;
class QAbstractButton;
class QLabel;
class WJActivityIndicatorView;
class WJWebImageView;

class MYRGuideDayDetailCellDelegate
{
public:
    virtual ~MYRGuideDayDetailCellDelegate() = default;
    virtual bool isGuideDayCompleted(const std::shared_ptr<MYRGuideDay> &day) = 0;
    virtual void playMediaWithURL(const QUrl &url, const std::shared_ptr<MYRNode> &node) = 0;
};

// The main row of a guide day: the day's picture with a play button, the
// title and info lines of its teaser, its metadata line, and the buttons by
// guide status: the action button (sign in, join, watch), mark as completed
// and the playlist button. Made from the form "MYRGuideDayDetailCell".
class MYRGuideDayDetailCell : public MYRCollectionViewCell, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "MYRGuideDayDetailCell";
    static constexpr int kMinimumHeight = 288;
    // Top and bottom margins, and the room of the buttons' row.
    static constexpr int kTextsMargin = 66;
    static constexpr int kTextsTop = 14;
    // Complete button codes.
    enum CompleteCode { MarkCompleted = 1, MarkUncompleted = 2 };

    explicit MYRGuideDayDetailCell(QWidget *parent = nullptr);
    void awakeFromNib() override;
    void prepareForReuse() override;

    MYRGuideDayDetailCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(MYRGuideDayDetailCellDelegate *delegate) { m_delegate = delegate; }

    // The row's height for the day's texts with the texts `width` wide, at least 288.
    static int heightForGuideDay(const MYRGuideDay *day, int width);
    static int heightForTitle(const QString &title, const QString &text, const QString &metadataText, int width);
    // The title and info lines of the day's teaser: its first and second non-empty lines.
    static QPair<QString, QString> teaserLines(const MYRGuideDay *day);

    void setGuideDay(const std::shared_ptr<MYRGuideDay> &day, int guideStatus);
    std::shared_ptr<MYRGuideDay> guideDay() const { return m_guideDay; }

    void watchButtonTapped();
    void actionButtonTapped();
    void completeButtonTapped();
    void playlistButtonTapped();

    WJWebImageView *imageView() const { return m_imageView; }
    QAbstractButton *playButton() const { return m_playButton; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QLabel *metadataLabel() const { return m_metadataLabel; }
    MYRButton *actionButton() const { return m_actionButton; }
    MYRButton *playlistButton() const { return m_playlistButton; }
    MYRButton *completeButton() const { return m_completeButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCompleted(bool completed);
    void layoutTexts();

    MYRGuideDayDetailCellDelegate *m_delegate = nullptr;
    WJWebImageView *m_imageView = nullptr;
    QAbstractButton *m_playButton = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    QLabel *m_metadataLabel = nullptr;
    MYRButton *m_actionButton = nullptr;
    MYRButton *m_playlistButton = nullptr;
    MYRButton *m_completeButton = nullptr;
    std::shared_ptr<MYRGuideDay> m_guideDay;
    // The buttons keep their distance from the row's bottom edge.
    QList<QPair<QWidget *, int>> m_bottomAnchored;
};
