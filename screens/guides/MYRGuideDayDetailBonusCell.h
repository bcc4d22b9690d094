/*
 * Declares the bonus video row and the delegate interface that receives its playback requests. The
 * cell holds the shown node, a delegate pointer it does not own, and pointers to its form
 * children. Its static height functions let a list size rows before any cell exists.
 */
#pragma once

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QUrl>

#include <memory>

class MYRButton;
class MYRNode;
class QAbstractButton;
class QLabel;
class WJActivityIndicatorView;
class WJWebImageView;

// The delegate's single method gets the stream address and the node once a watch request succeeds.
class MYRGuideDayDetailBonusCellDelegate
{
public:
    virtual ~MYRGuideDayDetailBonusCellDelegate() = default;
    virtual void playMediaWithURL(const QUrl &url, const std::shared_ptr<MYRNode> &node) = 0;
};

// A bonus video of a guide day: its picture, title and teaser, with watch
// and playlist buttons while the session's user holds a subscription. Made from the form
// "MYRGuideDayDetailBonusCell".
class MYRGuideDayDetailBonusCell : public MYRCollectionViewCell, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kIdentifier = "MYRGuideDayDetailBonusCell";
    // heightForTitle() never returns less than this value.
    static constexpr int kMinimumHeight = 182;
    // This margin is added to the summed text heights before the minimum is applied.
    static constexpr int kTextsMargin = 48;
    // layoutTexts() places the first label at this y position.
    static constexpr int kTextsTop = 12;

    explicit MYRGuideDayDetailBonusCell(QWidget *parent = nullptr);
    void awakeFromNib() override;
    void prepareForReuse() override;

    MYRGuideDayDetailBonusCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(MYRGuideDayDetailBonusCellDelegate *delegate) { m_delegate = delegate; }

    // The row's height for the video's texts `width` wide, at least 182.
    static int heightForGuideDay(const MYRNode *video, int width);
    // Sums the wrapped heights of the title and the text, measured with the cell's title and info
    // fonts.
    static int heightForTitle(const QString &title, const QString &text, int width);

    void setNode(const std::shared_ptr<MYRNode> &node);
    std::shared_ptr<MYRNode> node() const { return m_node; }

    void watchButtonTapped();
    void playlistButtonTapped();

    WJWebImageView *imageView() const { return m_imageView; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    QAbstractButton *playButton() const { return m_playButton; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *infoLabel() const { return m_infoLabel; }
    MYRButton *playlistButton() const { return m_playlistButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutTexts();

    // The cell neither owns nor clears this pointer; it is only read when a watch answer arrives.
    MYRGuideDayDetailBonusCellDelegate *m_delegate = nullptr;
    WJWebImageView *m_imageView = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    QAbstractButton *m_playButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    MYRButton *m_playlistButton = nullptr;
    std::shared_ptr<MYRNode> m_node;
    // The distance from the playlist button's top to the cell's bottom, taken from the form.
    int m_playlistFromBottom = 0;
};
