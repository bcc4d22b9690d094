#pragma once

#include "screens/browse/MYRCollectionViewCell.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QPointer>

#include <memory>

class MYRNode;
class QLabel;
class QVariantAnimation;
class WJWebImageView;

// The cover cell of the catalogue: the cover, the title under it, a bar of
// the watched part of the title and, in the playlist's edit mode, a delete
// badge. Made from the form "MYRTitleCell".
//
// The bar is drawn for titles whose `showProgress` is set: at once from the
// title's stored `progress` once it has been shown, else from the watched
// time the service gives, animated the first time. No bar is drawn when the
// watched part lies within 60.5 s of either end, or when the title has no
// positive duration.
class MYRTitleCell : public MYRCollectionViewCell, public WJAwakeFromNib
{
    Q_OBJECT

public:
    // Reuse identifiers: rows, the playlist and similar titles use the first
    // (spelled so), the titles grid the second.
    static constexpr const char *kRowCellIdentifier = "kMYRTitleCollecitonCellIdentifier";
    static constexpr const char *kGridCellIdentifier = "kMYRTitleCollectionCellIdentifier";
    static constexpr const char *kFormName = "MYRTitleCell";

    // Label placement with and without the bar.
    static constexpr int kLabelYWithBar = 198;
    static constexpr int kLabelHeightWithBar = 32;
    static constexpr int kLabelYWithoutBar = 188;
    static constexpr int kLabelHeightWithoutBar = 42;
    // Watched seconds within this much of either end show no bar.
    static constexpr double kProgressMargin = 60.5;
    // Cover artwork is kept this long in the caches (30 days).
    static constexpr double kCoverCachingTime = 2592000.0;

    explicit MYRTitleCell(QWidget *parent = nullptr);

    void awakeFromNib() override;
    void prepareForReuse() override;
    void setSelected(bool selected) override;

    std::shared_ptr<MYRNode> node() const { return m_node; }
    void setNode(const std::shared_ptr<MYRNode> &node);
    bool editMode() const { return m_editMode; }
    void setEditMode(bool editMode);

    // Shows or hides the bar for the title's `showProgress`; the bar starts empty.
    void renderProgressView();
    // Fills the bar to fraction `progress` of the title's duration (see above).
    void setProgress(float progress);

    WJWebImageView *imageView() const { return m_imageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *deleteStateImageView() const { return m_deleteStateImageView; }
    QWidget *progressBackgroundImageView() const { return m_progressBackgroundImageView; }
    QWidget *progressView() const { return m_progressView; }

private:
    // "NOTIFICATION_VIDEO_PROGRESS_UPDATED": the title's watched part changed.
    void updateProgress(const MYRNode *title);
    void requestWatchedTime(const std::shared_ptr<MYRNode> &node);
    void placeTitleLabel(int y);
    // The delete badge's picture for the selected state.
    void showBadge(bool selected);

    WJWebImageView *m_imageView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_deleteStateImageView = nullptr;
    QWidget *m_progressBackgroundImageView = nullptr;
    QWidget *m_progressView = nullptr;
    QPointer<QVariantAnimation> m_progressAnimation;
    std::shared_ptr<MYRNode> m_node;
    bool m_editMode = false;
};
