/*
 * Fills the Details panel in two network steps: loadWithCompletion reads the complete title, then
 * its watched time, and only after both answers does createView write the name, the stars, the
 * rating labels and the description. The star buttons (tags 1 to 5 in the rating view) drive the
 * rating: a press previews the chosen count in teal, a release goes back to the average, and a
 * click sends the rating and, on success, shows the viewer's own stars. Each asynchronous answer
 * holds the panel through a QPointer and does nothing once the panel is gone. The outlets are
 * found only in awakeFromNib; until then every widget pointer is null, and the steps that need one
 * are skipped.
 */
#include "screens/details/MYRNodeDetailView.h"

#include "screens/MYRBundleImages.h"
#include "screens/MYRScreenNavigator.h"
#include "screens/details/MYRDetailsColors.h"
#include "screens/details/MYRDetailsNavigator.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRNode.h"
#include "shell/MYRFonts.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJLabelAdditions.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

// Space below the text inside the scroll view.
constexpr int kTextBottomMargin = 60;

// Loads a bundle image by name with ".png" appended, e.g. "video_detail_star_red" becomes
// "video_detail_star_red.png".
QPixmap starPixmap(const char *name)
{
    return QPixmap::fromImage(MYRBundleImages::named(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// Only escapes HTML special characters; the line breaks are kept by the enclosing div's
// white-space:pre-wrap.
QString escapedWithBreaks(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

MYRNodeDetailView::MYRNodeDetailView(QWidget *parent) : QWidget(parent) {}

void MYRNodeDetailView::awakeFromNib()
{
    // The form's widgets are looked up by object name and any of them may be null; the code below
    // checks each one before use.
    m_scrollView = WJOutlet<QScrollArea>(this, "scrollView");
    m_activityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, "activityIndicatorView");
    m_ratingActivityIndicatorView = WJOutlet<WJActivityIndicatorView>(this, "ratingActivityIndicatorView");
    m_ratingView = WJOutlet<QWidget>(this, "ratingView");
    m_detailTitleLabel = WJOutlet<QLabel>(this, "detailTitleLabel");
    m_ratingLabel = WJOutlet<QLabel>(this, "ratingLabel");
    m_averageRatingLabel = WJOutlet<QLabel>(this, "averageRatingLabel");
    m_ratingValueLabel = WJOutlet<QLabel>(this, "ratingValueLabel");

    // The text label lives in the scroll view's content.
    auto *content = new QWidget;
    // The label is sized by hand: the scroll area does not resize its content
    // (setWidgetResizable(false)), so createView later sets the label and the content to the
    // text's height.
    m_detailsLabel = new QLabel(content);
    m_detailsLabel->setObjectName(QStringLiteral("detailsLabel"));
    m_detailsLabel->setWordWrap(true);
    m_detailsLabel->setTextFormat(Qt::RichText);
    m_detailsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detailsLabel->setFont(MYRFonts::fontWithName(QStringLiteral("Avenir-Book"), QFont(font().family(), 15)));
    // The text width is the scroll view's width less the vertical scroll bar's hinted width, so
    // the bar does not cover wrapped text; without a scroll view the width is 0.
    const int width = m_scrollView ? m_scrollView->width() - m_scrollView->verticalScrollBar()->sizeHint().width() : 0;
    m_detailsLabel->setGeometry(0, 0, width, 0);
    content->resize(width, 0);
    if (m_scrollView) {
        m_scrollView->setWidget(content);
        m_scrollView->setWidgetResizable(false);
        // Neither background is filled, so the panel's own background shows through behind the
        // scrolled text.
        m_scrollView->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
    }

    // A missing tag is skipped; each tag is captured by value so the press and click handlers know
    // which star was hit.
    for (int tag = 1; tag <= 5; ++tag) {
        QAbstractButton *button = star(tag);
        if (!button)
            continue;
        // The star picture is drawn at the button's full size.
        button->setIconSize(button->size());
        connect(button, &QAbstractButton::pressed, this, [this, tag] { starPressed(tag); });
        connect(button, &QAbstractButton::released, this, [this] { starReleased(); });
        connect(button, &QAbstractButton::clicked, this, [this, tag] { starTapped(tag); });
    }
    if (m_ratingActivityIndicatorView)
        m_ratingActivityIndicatorView->setColor(MYRDetailsColors::teal());
    // A view that already has a parent when it is built gets no ParentChange event, so the spinner
    // is started here instead.
    if (parentWidget())
        willMoveToSuperview();
}

bool MYRNodeDetailView::event(QEvent *event)
{
    // Each time the panel gets a parent the loading spinner restarts in teal; losing the parent
    // does nothing.
    if (event->type() == QEvent::ParentChange && parentWidget())
        willMoveToSuperview();
    return QWidget::event(event);
}

void MYRNodeDetailView::willMoveToSuperview()
{
    if (!m_activityIndicatorView)
        return;
    m_activityIndicatorView->setColor(MYRDetailsColors::teal());
    m_activityIndicatorView->startAnimating();
}

void MYRNodeDetailView::loadWithCompletion(Completion completion)
{
    // If the panel is destroyed before an answer arrives, the QPointer becomes null and both
    // callbacks return at once.
    const QPointer<MYRNodeDetailView> self(this);
    // Without a node, the request is made with a null id.
    MYRAPIAccessor::getNodeWithNodeId(m_node ? m_node->nid() : QString(),
                                      [self, completion](const std::shared_ptr<WJObject> &object, const WJError &error) {
        if (!self)
            return;
        // The spinner stops on any answer, whether it succeeds or fails.
        if (self->m_activityIndicatorView)
            self->m_activityIndicatorView->stopAnimating();
        // An error, or an answer that is not an MYRNode, fails the load, and nothing is built.
        const auto title = std::dynamic_pointer_cast<MYRNode>(object);
        if (!error.isNull() || !title) {
            if (completion)
                completion(false);
            return;
        }
        // The complete title replaces the one given to setNode, so the watched-time request and
        // createView both use its full fields.
        self->m_node = title;
        MYRAPIAccessor::getWatchedTimeForNode(title->nid(), [self, completion](double seconds, const WJError &error) {
            if (!self)
                return;
            // A failed watched time sets progress to -1, but the panel is still built and the
            // completion still gets true.
            if (!error.isNull())
                self->m_progress = -1;
            else
                self->takeWatchedTime(seconds, true);
            self->createView();
            if (completion)
                completion(true);
        });
    });
}

void MYRNodeDetailView::updateWatchedTimeWithCompletion(Completion completion)
{
    const QPointer<MYRNodeDetailView> self(this);
    MYRAPIAccessor::getWatchedTimeForNode(m_node ? m_node->nid() : QString(),
                                          [self, completion](double seconds, const WJError &error) {
        if (!self)
            return;
        // Unlike the load, a failure leaves progress unchanged, and no cap is applied, so a time
        // past the end gives a fraction above 1.
        if (error.isNull())
            self->takeWatchedTime(seconds, false);
        if (completion)
            completion(error.isNull());
    });
}

void MYRNodeDetailView::takeWatchedTime(double seconds, bool capped)
{
    // Progress is watched seconds over the feature's duration, with the duration read as a number.
    const auto feature = m_node ? m_node->feature() : nullptr;
    const double duration = feature ? feature->duration().toDouble() : 0.0;
    // A feature without a positive length has no watched part to show.
    if (!(duration > 0) || !std::isfinite(seconds)) {
        // A non-finite watched time also lands here; writing the test as !(duration > 0) also
        // sends a NaN duration here.
        m_progress = 0;
        return;
    }
    // E.g. 1800 s of a 3600 s feature gives 0.5; 4000 s gives about 1.11, which capping turns into
    // 0.99.
    float progress = float(seconds) / float(duration);
    if (capped && progress > 1)
        progress = kProgressCap;
    m_progress = progress;
}

QList<MYRNodeDetailView::TextBlock> MYRNodeDetailView::textBlocks(const MYRNode &node)
{
    QList<TextBlock> blocks;
    const auto fields = node.fields();
    // The description always comes first with an empty heading; without fields its value is a null
    // string.
    blocks.append({QString(), fields ? fields->bodyValue() : QString()});
    const auto feature = node.feature();
    // Availability is listed only when the feature has georestrictions whose availability is
    // non-zero.
    if (feature && feature->georestrictions() && feature->georestrictions()->availability() != 0)
        blocks.append({QStringLiteral("Availability"), feature->countriesString()});
    // Runtime is listed whenever the feature carries a non-null duration.
    if (feature && !feature->duration().isNull())
        blocks.append({QStringLiteral("Runtime"), feature->humanReadableDuration()});
    if (fields) {
        // These blocks follow in this fixed order; a null value drops its block, but an empty
        // non-null value still shows its heading.
        const QList<std::pair<QString, QString>> named = {
            {QStringLiteral("Season"), fields->seasonValue()},
            {QStringLiteral("Episode"), fields->episodeValue()},
            {QStringLiteral("Cast/Guest"), fields->castValue()},
            {QStringLiteral("Instructor/Host"), fields->instructorValue()},
            {QStringLiteral("Produced By"), fields->producerValue()},
            {QStringLiteral("Network/Studio"), fields->studio()},
        };
        for (const auto &[heading, value] : named) {
            if (!value.isNull())
                blocks.append({heading, value});
        }
    }
    return blocks;
}

QString MYRNodeDetailView::detailsText() const
{
    // The plain text is kept in a dynamic property because the label itself holds the HTML form.
    return m_detailsLabel ? m_detailsLabel->property("plainText").toString() : QString();
}

void MYRNodeDetailView::createView()
{
    if (!m_node)
        return;
    if (m_detailTitleLabel) {
        m_detailTitleLabel->setText(m_node->title());
        m_detailTitleLabel->setFont(
            MYRFonts::fontWithName(QStringLiteral("Avenir-Medium"), QFont(font().family(), 20)));
        MYRViewColors::setTextColor(m_detailTitleLabel, MYRDetailsColors::slate());
    }

    // The viewer's saved rating chooses the stars: a non-zero rating shows the viewer's own teal
    // stars, and 0 shows the average.
    m_userRating = MYRUserAccessor::sharedInstance()->ratingForNodeid(m_node->nid());
    if (m_userRating != 0)
        renderVotedStars();
    else
        renderNotVotedStars();
    if (m_ratingView)
        m_ratingView->show();
    // A title without vote data still fills the labels, with a count of "0" and an average of 0.0.
    fillRatingLabels(m_node->fivestar().get());

    // The description and the blocks: plain text held as such, shown as
    // escaped rich text so that the headings take the heading font. The
    // service's texts are never read as markup.
    const QFont heading = MYRFonts::fontWithName(QStringLiteral("Avenir-Medium"), QFont(font().family(), 15));
    QString plain;
    // The grey colour and pre-wrap cover the whole text; pre-wrap turns the "\n" separators into
    // line breaks in rich text.
    QString html = QStringLiteral("<div style=\"white-space:pre-wrap; color:#626262\">");
    for (const TextBlock &block : textBlocks(*m_node)) {
        if (!block.heading.isEmpty()) {
            plain += block.heading + QLatin1Char('\n');
            // The heading font's weight becomes 500 when that font is Medium or heavier, and 400
            // otherwise.
            html += QStringLiteral("<span style=\"font-family:'%1'; font-weight:%2\">%3</span>\n")
                        .arg(heading.family())
                        .arg(heading.weight() >= QFont::Medium ? 500 : 400)
                        .arg(escapedWithBreaks(block.heading));
        }
        // Every block, the description included, ends with a blank line, e.g. heading "Runtime"
        // and value "45 min" give "Runtime\n45 min\n\n".
        plain += block.value + QStringLiteral("\n\n");
        html += escapedWithBreaks(block.value) + QStringLiteral("\n\n");
    }
    html += QStringLiteral("</div>");
    if (m_detailsLabel) {
        m_detailsLabel->setProperty("plainText", plain);
        m_detailsLabel->setText(html);
        // The label keeps the width set in awakeFromNib and takes the height its wrapped text
        // needs; the content then reaches the label's bottom plus 60, so the last line can scroll
        // clear of the edge.
        const int width = m_detailsLabel->width();
        m_detailsLabel->resize(width, m_detailsLabel->heightForWidth(width));
        if (m_scrollView && m_scrollView->widget())
            m_scrollView->widget()->resize(width, m_detailsLabel->geometry().bottom() + 1 + kTextBottomMargin);
    }
}

void MYRNodeDetailView::fillRatingLabels(const MYRNodeFivestar *fivestar)
{
    // All three labels are needed; if any one is missing, none is filled.
    if (!m_ratingLabel || !m_averageRatingLabel || !m_ratingValueLabel)
        return;
    const QString count = fivestar ? fivestar->usersCount() : QStringLiteral("0");
    const float average = fivestar ? fivestar->averageStarsValue() : 0.0f;
    // E.g. 12 votes averaging 3.46 read "(12)  AVG RATING: 3.5 STARS".
    m_ratingLabel->setText(QStringLiteral("(%1)  ").arg(count));
    m_averageRatingLabel->setText(QStringLiteral("AVG RATING: "));
    m_ratingValueLabel->setText(QString::asprintf("%.1f STARS", double(average)));
    // Each label shrinks to its text and is then placed right after the one before it, so the
    // three read as one line starting at the count label's x.
    for (QLabel *label : {m_ratingLabel, m_averageRatingLabel, m_ratingValueLabel})
        WJLabel::adjustWidthToContent(label);
    WJView::setX(m_averageRatingLabel, m_ratingLabel->x() + m_ratingLabel->width());
    WJView::setX(m_ratingValueLabel, m_averageRatingLabel->x() + m_averageRatingLabel->width());
}

// --- Stars ---

QAbstractButton *MYRNodeDetailView::star(int tag) const
{
    if (!m_ratingView)
        return nullptr;
    // Stars are looked up by tag inside the rating view; without a rating view there are none.
    return qobject_cast<QAbstractButton *>(WJView::viewWithTag(m_ratingView, tag));
}

QString MYRNodeDetailView::starImageName(int tag) const
{
    QAbstractButton *button = star(tag);
    // The current picture is read back from the property that setStar writes.
    return button ? button->property("starImage").toString() : QString();
}

void MYRNodeDetailView::setStar(int tag, const char *imageName, bool asDisabledImage, bool enabled)
{
    QAbstractButton *button = star(tag);
    if (!button)
        return;
    QIcon icon;
    // When the button is to be disabled, the pixmap is added for the Disabled mode, so the
    // disabled button shows this picture as it is.
    icon.addPixmap(starPixmap(imageName), asDisabledImage ? QIcon::Disabled : QIcon::Normal);
    button->setIcon(icon);
    button->setProperty("starImage", QString::fromLatin1(imageName));
    button->setEnabled(enabled);
}

void MYRNodeDetailView::renderNotVotedStars()
{
    // Only a signed-in viewer may vote: the stars are enabled for no one else.
    const bool signedIn = MYRUserAccessor::sharedInstance()->loggedIn();
    // Stars up to the whole part of the average are red, the next one is half red if there is a
    // fraction, and the rest are grey; e.g. 3.4 gives red 1 to 3, half red 4 and grey 5, while 5
    // or more gives five red.
    const float average = m_node && m_node->fivestar() ? m_node->fivestar()->starsCount() : 0.0f;
    const int whole = std::min(5, int(std::floor(average)));
    for (int tag = 1; tag <= 5; ++tag) {
        const char *image = kStarGrey;
        if (tag <= whole)
            image = kStarRed;
        else if (tag == whole + 1 && whole < 5 && average - std::floor(average) > 0)
            image = kStarRedHalf;
        // Signed out, the buttons are disabled and use the disabled image mode; signed in, they
        // are enabled with the normal mode.
        setStar(tag, image, !signedIn, signedIn);
    }
}

void MYRNodeDetailView::renderOwnStars(int stars)
{
    const bool signedIn = MYRUserAccessor::sharedInstance()->loggedIn();
    // E.g. a rating of 3 gives teal 1 to 3 and grey 4 and 5; a rating of 0 greys all five.
    for (int tag = 1; tag <= 5; ++tag)
        setStar(tag, tag <= stars ? kStarTeal : kStarGrey, !signedIn, signedIn);
}

void MYRNodeDetailView::renderVotedStars()
{
    renderOwnStars(m_userRating);
}

void MYRNodeDetailView::starPressed(int tag)
{
    // While a star is held down, the stars up to it preview in teal; each button keeps its current
    // enabled state.
    for (int t = 1; t <= 5; ++t) {
        QAbstractButton *button = star(t);
        if (button)
            setStar(t, t <= tag ? kStarTeal : kStarGrey, false, button->isEnabled());
    }
}

void MYRNodeDetailView::starReleased()
{
    // A release always goes back to the average, even for a viewer who has rated; a successful
    // click redraws the viewer's own stars when its answer arrives.
    renderNotVotedStars();
}

void MYRNodeDetailView::starTapped(int tag)
{
    // A tap from a signed-out viewer, or before the title is known, sends nothing.
    if (!m_node || !MYRUserAccessor::sharedInstance()->loggedIn())
        return;
    // The labels give way to the rating spinner; if the spinner is already turning, a second tap
    // still sends a request but does not restart it.
    if (m_ratingActivityIndicatorView && !m_ratingActivityIndicatorView->isAnimating()) {
        m_ratingActivityIndicatorView->show();
        for (QLabel *label : {m_ratingLabel, m_averageRatingLabel, m_ratingValueLabel}) {
            if (label)
                label->hide();
        }
        m_ratingActivityIndicatorView->startAnimating();
    }
    // The id is copied now, so the answer is filed under the title that was rated even if the node
    // is replaced meanwhile.
    const QString nid = m_node->nid();
    const QPointer<MYRNodeDetailView> self(this);
    // The error argument is ignored: success depends only on whether the answer is a fivestar
    // object.
    MYRAPIAccessor::rateTitleWithStars(tag, nid, [self, tag, nid](const std::shared_ptr<WJObject> &object,
                                                                  const WJError &) {
        if (!self)
            return;
        if (self->m_ratingActivityIndicatorView) {
            self->m_ratingActivityIndicatorView->stopAnimating();
            self->m_ratingActivityIndicatorView->hide();
        }
        const auto fivestar = std::dynamic_pointer_cast<MYRNodeFivestar>(object);
        for (QLabel *label : {self->m_ratingLabel, self->m_averageRatingLabel, self->m_ratingValueLabel}) {
            if (label)
                label->show();
        }
        // On success the labels show the new totals, the stars show the tapped count, the rating
        // is saved locally, and the title's cached details are cleared.
        if (fivestar) {
            self->fillRatingLabels(fivestar.get());
            self->renderOwnStars(tag);
            self->m_userRating = tag;
            MYRAPIAccessor::clearDetailCacheForNodeWithId(nid);
            MYRUserAccessor::sharedInstance()->saveRating(tag, nid);
        } else {
            // On failure the stars go back to the average and an error message is shown.
            self->renderNotVotedStars();
            MYRDetailsNavigator::shared().showError(QString::fromLatin1(kRatingFailedMessage));
        }
    });
}
