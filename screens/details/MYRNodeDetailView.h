#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class MYRNode;
class MYRNodeFivestar;
class QAbstractButton;
class QLabel;
class QScrollArea;
class WJActivityIndicatorView;

// The Details panel of the title details screen: loads the complete title and
// the viewer's watched time, then shows the name, the five stars with the
// votes' count and average, and the description followed by its labelled
// blocks (availability, runtime, season, episode, cast, instructor, producer,
// studio). A signed-in viewer rates the title by tapping a star. Made from
// the form "MYRNodeDetailView".
//
// `progress` is the watched fraction of the feature: watched seconds /
// duration, 0.99 when that exceeds 1, -1 when the watched time could not be
// read, and 0 for a feature without a positive duration.
class MYRNodeDetailView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    using Completion = std::function<void(bool success)>;

    // The star pictures.
    static constexpr const char *kStarGrey = "video_detail_star_grey";
    static constexpr const char *kStarRed = "video_detail_star_red";
    static constexpr const char *kStarRedHalf = "video_detail_star_red_half";
    static constexpr const char *kStarTeal = "video_detail_star_teal";
    static constexpr const char *kRatingFailedMessage =
        "There was a problem rating this title, please try again later.";
    // A watched time beyond the feature's end counts as this fraction.
    static constexpr float kProgressCap = 0.99f;

    explicit MYRNodeDetailView(QWidget *parent = nullptr);
    void awakeFromNib() override;

    std::shared_ptr<MYRNode> node() const { return m_node; }
    void setNode(const std::shared_ptr<MYRNode> &node) { m_node = node; }
    QColor categoryColor() const { return m_categoryColor; }
    void setCategoryColor(const QColor &color) { m_categoryColor = color; }
    float progress() const { return m_progress; }
    void setProgress(float progress) { m_progress = progress; }

    // Reads the complete title, then its watched time; builds the panel. The
    // completion gets false (and nothing is built) when the title could not
    // be read; a failed watched time still builds the panel (progress -1).
    void loadWithCompletion(Completion completion);
    // Reads the watched time again; `progress` changes only on success.
    void updateWatchedTimeWithCompletion(Completion completion);

    // The stars: the average, the viewer's own rating, pressed and tapped.
    void renderNotVotedStars();
    void renderVotedStars();
    void starPressed(int tag);
    void starReleased();
    void starTapped(int tag);

    // The picture a star (tag 1 to 5) shows now, e.g. "video_detail_star_red".
    QString starImageName(int tag) const;
    QAbstractButton *star(int tag) const;
    int userRating() const { return m_userRating; }

    // The panel's text as plain text (description and blocks).
    QString detailsText() const;
    // The text of `node` in that order, as plain text; the headings as the
    // characters that take the heading font.
    struct TextBlock
    {
        QString heading; // empty for the description
        QString value;
    };
    static QList<TextBlock> textBlocks(const MYRNode &node);

    QLabel *detailTitleLabel() const { return m_detailTitleLabel; }
    QLabel *ratingLabel() const { return m_ratingLabel; }
    QLabel *averageRatingLabel() const { return m_averageRatingLabel; }
    QLabel *ratingValueLabel() const { return m_ratingValueLabel; }
    QLabel *detailsLabel() const { return m_detailsLabel; }
    QWidget *ratingView() const { return m_ratingView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    WJActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    WJActivityIndicatorView *ratingActivityIndicatorView() const { return m_ratingActivityIndicatorView; }

protected:
    bool event(QEvent *event) override;

private:
    void willMoveToSuperview();
    void createView();
    void fillRatingLabels(const MYRNodeFivestar *fivestar);
    void setStar(int tag, const char *imageName, bool asDisabledImage, bool enabled);
    void renderOwnStars(int stars);
    // Watched seconds into `progress`; `capped` limits it to kProgressCap.
    void takeWatchedTime(double seconds, bool capped);

    QScrollArea *m_scrollView = nullptr;
    WJActivityIndicatorView *m_activityIndicatorView = nullptr;
    WJActivityIndicatorView *m_ratingActivityIndicatorView = nullptr;
    QWidget *m_ratingView = nullptr;
    QLabel *m_detailTitleLabel = nullptr;
    QLabel *m_ratingLabel = nullptr;
    QLabel *m_averageRatingLabel = nullptr;
    QLabel *m_ratingValueLabel = nullptr;
    QLabel *m_detailsLabel = nullptr;

    std::shared_ptr<MYRNode> m_node;
    QColor m_categoryColor;
    float m_progress = 0;
    int m_userRating = 0;
};
