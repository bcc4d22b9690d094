/*
 * The side menu, filled from the service: once the menu is given a parent it renders the session
 * header and fetches the pillars. It then loads each pillar's sub-categories one at a time, adding
 * a header, a line and rows to the scroll area's content widget at a running y (m_currentY). The
 * m_load counter makes answers from an older load, or for a deleted menu, do nothing. After the
 * last pillar it posts kCategoryLoadedNotification. Headers and rows are clear buttons whose tags
 * encode a pillar index and a row index, which the selection handlers decode to ask the
 * application controller for a screen.
 */
#include "shell/MYRNavigationView.h"

#include "platform/NotificationCenter.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUser.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRCategory.h"
#include "service/model/MYRTerm.h"
#include "shell/MYRAppController.h"
#include "shell/MYRFonts.h"
#include "shell/MYRSystemURLOpener.h"
#include "shell/MYRWebSite.h"
#include "toolkit/WJBlockAdditions.h"
#include "toolkit/views/WJActivityIndicatorView.h"
#include "toolkit/views/WJFormLoader.h"
#include "toolkit/views/WJScrollViewAdditions.h"
#include "toolkit/views/WJViewFrame.h"
#include "toolkit/views/WJViewSubviews.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QtDebug>

namespace {

// A plain view of one colour.
QWidget *colouredView(QWidget *parent, const QRect &frame, const QColor &colour)
{
    auto *view = new QWidget(parent);
    view->setGeometry(frame);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    // A child widget paints no background of its own; auto-fill makes it paint the palette's
    // Window colour.
    view->setAutoFillBackground(true);
    view->show();
    return view;
}

// A clear button over `frame` that reports its tag.
QPushButton *clearButton(QWidget *parent, const QRect &frame, int tag)
{
    // The button is flat and transparent so it can lie over a row's background and label, which
    // show through; the handlers read its tag back.
    auto *button = new QPushButton(parent);
    button->setGeometry(frame);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    WJView::setTag(button, tag);
    button->show();
    return button;
}

// A one-line label in `face` at `pixelSize`, in the menu colour on a clear background.
MYRLabel *sectionLabel(QWidget *parent, const QRect &frame, const QString &face, int pixelSize, const QString &text)
{
    auto *label = new MYRLabel(parent);
    QFont size;
    size.setPixelSize(pixelSize);
    label->setFont(MYRFonts::fontWithName(face, size));
    label->setGeometry(frame);
    label->setText(text);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    // The text colour comes from a style sheet, in the #rrggbb form that QColor::name gives.
    label->setStyleSheet(QStringLiteral("background: transparent; color: %1;")
                             .arg(MYRNavigationView::menuColor().name()));
    label->show();
    return label;
}

// The pixel size a pillar title is drawn at before it shrinks to fit.
const char kFullPixelSizeProperty[] = "MYRFullPixelSize";

// Shrinks the label's font until its text fits the label's width, down to
// `minimumScale` of its full size (the size it had when first fitted).
void shrinkFontToFitWidth(QLabel *label, qreal minimumScale)
{
    QFont font = label->font();
    // The first call records the full size and also marks the label for refitting in
    // fitSectionsToViewport; later calls start from that size, so a label that widens grows back.
    if (!label->property(kFullPixelSizeProperty).isValid())
        label->setProperty(kFullPixelSizeProperty, font.pixelSize());
    const int original = label->property(kFullPixelSizeProperty).toInt();
    // A font set in points reports a pixel size of -1, so such a label is left as it is.
    if (original <= 0)
        return;
    font.setPixelSize(original);
    // For instance, with 16 px and a scale of 0.75 the font may shrink to 12 px, but no further,
    // even if the text still overflows.
    const int smallest = std::max(1, qRound(original * minimumScale));
    int size = original;
    // Shrinks one pixel at a time, measuring the whole text at each size.
    while (size > smallest && QFontMetricsF(font).horizontalAdvance(label->text()) > label->width()) {
        font.setPixelSize(--size);
    }
    label->setFont(font);
}

} // namespace

QColor MYRNavigationView::menuColor()
{
    // Components on the 0–255 scale, divided into the 0–1 range that fromRgbF takes.
    return QColor::fromRgbF(92.0f / 255.0f, 115.0f / 255.0f, 138.0f / 255.0f, 1.0f);
}

QColor MYRNavigationView::linkColor()
{
    return QColor::fromRgbF(115.0f / 255.0f, 66.0f / 255.0f, 133.0f / 255.0f, 1.0f);
}

QColor MYRNavigationView::separatorColor()
{
    return QColor::fromRgbF(234.0f / 255.0f, 234.0f / 255.0f, 234.0f / 255.0f, 1.0f);
}

MYRNavigationView::MYRNavigationView(QWidget *parent) : QWidget(parent)
{
    // Without this attribute, a style-sheet background is not painted on a plain QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
}

MYRNavigationView::~MYRNavigationView() = default;

void MYRNavigationView::awakeFromNib()
{
    // Outlets are found by object name in the loaded form; any of them may be missing, so every
    // use checks for null.
    m_scrollView = WJOutlet<QScrollArea>(this, QStringLiteral("scrollView"));
    m_usernameLabel = WJOutlet<MYRLabel>(this, QStringLiteral("usernameLabel"));
    m_signInButton = WJOutlet<MYRButton>(this, QStringLiteral("signInButton"));
    m_playlistButton = WJOutlet<MYRButton>(this, QStringLiteral("playlistButton"));
    m_joinButton = WJOutlet<MYRButton>(this, QStringLiteral("joinButton"));
    m_homeButton = WJOutlet<QAbstractButton>(this, QStringLiteral("homeButton"));
    m_guidesButton = WJOutlet<QAbstractButton>(this, QStringLiteral("guidesButton"));
    m_settingsButton = WJOutlet<QAbstractButton>(this, QStringLiteral("settingsButton"));
    // Gives the scroll area an empty content widget if the form has none, so sectionsView is not
    // null while the scroll area exists.
    if (m_scrollView && !m_scrollView->widget())
        m_scrollView->setWidget(new QWidget);
    if (m_scrollView) {
        // The content is not resized by the scroll area: its height comes from setContentHeight,
        // and its width follows the viewport through the event filter.
        m_scrollView->setWidgetResizable(false);
        WJView::setWidth(m_scrollView->widget(), WJView::width(m_scrollView));
        m_scrollView->viewport()->installEventFilter(this);
        // The distances to the bottom are taken from the form, so resizeEvent can keep them as the
        // menu's height changes; it uses them only when they are not negative.
        m_scrollViewBottomMargin = height() - (m_scrollView->y() + m_scrollView->height());
    }
    if (m_joinButton)
        m_joinFromBottom = height() - m_joinButton->y();

    const auto wire = [this](QAbstractButton *button, void (MYRNavigationView::*action)()) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, action);
    };
    wire(m_homeButton, &MYRNavigationView::homeTapped);
    wire(m_joinButton, &MYRNavigationView::joinTapped);
    wire(m_signInButton, &MYRNavigationView::signInTapped);
    wire(m_settingsButton, &MYRNavigationView::settingsTapped);
    wire(m_playlistButton, &MYRNavigationView::playlistTapped);
    // subcategorySelected opens the guides screen when the tag is negative; otherwise it decodes
    // the tag like a row's.
    if (m_guidesButton) {
        connect(m_guidesButton, &QAbstractButton::clicked, this,
                [this] { subcategorySelected(m_guidesButton); });
    }
}

bool MYRNavigationView::event(QEvent *event)
{
    // ParentChange arrives after the new parent is set; a move to no parent does nothing in
    // willMoveToSuperview.
    if (event->type() == QEvent::ParentChange)
        willMoveToSuperview(parentWidget());
    return QWidget::event(event);
}

bool MYRNavigationView::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport narrows when a vertical scroll bar appears, and widens when it goes; the
    // sections follow it.
    if (m_scrollView && watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        fitSectionsToViewport();
    return QWidget::eventFilter(watched, event);
}

void MYRNavigationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_joinButton && m_joinFromBottom >= 0)
        WJView::setY(m_joinButton, height() - m_joinFromBottom);
    if (m_scrollView && m_scrollViewBottomMargin >= 0)
        WJView::setHeight(m_scrollView, std::max(0, height() - m_scrollViewBottomMargin - m_scrollView->y()));
}

void MYRNavigationView::fitSectionsToViewport()
{
    QWidget *sections = sectionsView();
    if (!sections)
        return;
    // For example, content 300 px wide in a viewport of 285 px gives -15, and every part below
    // narrows by 15 px.
    const int change = m_scrollView->viewport()->width() - sections->width();
    if (change == 0)
        return;
    WJView::setWidth(sections, sections->width() + change);
    for (QWidget *part : sections->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (part == m_spinner)
            continue; // centred on the menu
        WJView::setWidth(part, part->width() + change);
        // Only the pillar headers carry the property, so only they are refitted; row labels keep
        // their font.
        if (auto *label = qobject_cast<QLabel *>(part);
            label && label->property(kFullPixelSizeProperty).isValid())
            shrinkFontToFitWidth(label, kHeaderMinimumFontScale);
    }
}

QWidget *MYRNavigationView::sectionsView() const
{
    return m_scrollView ? m_scrollView->widget() : nullptr;
}

void MYRNavigationView::setContentHeight(qreal height)
{
    if (m_scrollView)
        WJScrollView::setContentHeight(m_scrollView, height);
}

// --- Loading ---

void MYRNavigationView::willMoveToSuperview(QWidget *newSuperview)
{
    if (!newSuperview)
        return;
    renderHeader();
    // Each new parent starts a new load; raising m_load makes pending answers from earlier loads,
    // pillars or sub-categories, return at their check.
    const quint64 load = ++m_load;
    const QPointer<MYRNavigationView> self(this);
    MYRAPIAccessor::getPillarsWithCompletion([self, load](const WJResult &items, int, int, const WJError &error) {
        if (!self || self->m_load != load)
            return; // the menu is gone, or a newer load has started
        const QList<std::shared_ptr<MYRTerm>> terms = items.objectsAs<MYRTerm>();
        // An error or an empty list shows the error and leaves the menu as it was.
        if (!error.isNull() || terms.isEmpty()) {
            MYRAppController::showUnexpectedError();
            return;
        }
        self->pillarsLoaded(terms);
    });
}

void MYRNavigationView::pillarsLoaded(const QList<std::shared_ptr<MYRTerm>> &terms)
{
    // A new load starts from an empty menu.
    if (QWidget *sections = sectionsView())
        WJView::removeAllSubviews(sections);
    // The categories are rebuilt from the terms, and a link is created for each one.
    m_categories.clear();
    for (const std::shared_ptr<MYRTerm> &term : terms) {
        auto category = std::make_shared<MYRCategory>();
        category->setUid(term->tid());
        category->setTitle(term->name());
        category->setColor(term->rgb_color());
        m_categories.append(category);
        MYRAPIAccessor::createDeepLinkForCategory(category);
    }
    // The chain of sub-category requests starts again at the first pillar, at the top of the
    // sections.
    m_currentIndex = 0;
    m_currentY = kFirstSectionY;
    // The sections answered from the caches are all built now: shown once.
    const WJView::HiddenWhileFilled filling(sectionsView());

    const QString border = QStringLiteral("border: 1px solid rgb(211, 211, 211);");
    if (m_signInButton)
        m_signInButton->setStyleSheet(border);
    if (m_playlistButton)
        m_playlistButton->setStyleSheet(border + QStringLiteral(" padding-top: 2px;"));

    renderHeader();
    // Requests only the first pillar; each answer in subCategoriesLoaded requests the next one, so
    // one request is pending at a time.
    loadNextCategory();
    // A pillar asked for by a link before the pillars arrived is opened now.
    if (!m_initialUid.isNull())
        showCategoryWithUID(m_initialUid);
}

void MYRNavigationView::loadNextCategory()
{
    if (m_currentIndex < 0 || m_currentIndex >= m_categories.size())
        return;
    QWidget *sections = sectionsView();
    if (!sections)
        return;
    const std::shared_ptr<MYRCategory> pillar = m_categories.at(m_currentIndex);
    const int y = qRound(m_currentY);
    // The documented widths are those of the whole menu; a scroll bar takes its part.
    const int narrowing = kHeaderWidth - sections->width();

    MYRLabel *header =
        sectionLabel(sections, QRect(kHeaderLabelX, y + 4, kHeaderLabelWidth - narrowing, kHeaderLabelHeight),
                     QStringLiteral("Avenir-Medium"), 16, pillar->title().toUpper());
    shrinkFontToFitWidth(header, kHeaderMinimumFontScale);
    // Kept so that a pillar that turns out to have no rows can remove its header and line again.
    m_pendingHeaderLabel = header;
    m_pendingHeaderLine = colouredView(
        sections, QRect(0, y + kHeaderLineOffset, kHeaderWidth - narrowing, kHeaderLineHeight), menuColor());
    m_currentY += kHeaderLabelHeight;

    auto *spinner = new WJActivityIndicatorView(WJActivityIndicatorView::Style::Gray, sections);
    spinner->resize(spinner->sizeHint());
    // Centred on the menu's own width, below the header, at kSpinnerOffset.
    spinner->move(qRound(width() / 2.0 - spinner->width() / 2.0), qRound(m_currentY + kSpinnerOffset));
    spinner->startAnimating();
    m_spinner = spinner;
    // The content grows to show the spinner while the answer is pending.
    setContentHeight(m_currentY + spinner->height() + kSpinnerMargin);

    // The current load is captured without being raised, so only a newer pillar load makes this
    // answer stale.
    const quint64 load = m_load;
    const QPointer<MYRNavigationView> self(this);
    MYRAPIAccessor::getVocabularyWithVocabularyId(
        QString::fromLatin1(kSubCategoryVocabularyId), pillar->uid(), QString::fromLatin1(kSubCategoryPage),
        QString::fromLatin1(kSubCategoryPageSize),
        [self, load](const WJResult &items, int, int, const WJError &error) {
            if (!self || self->m_load != load)
                return;
            self->subCategoriesLoaded(items.objectsAs<MYRTerm>(), !error.isNull());
        });
}

void MYRNavigationView::subCategoriesLoaded(QList<std::shared_ptr<MYRTerm>> terms, bool failed)
{
    const WJView::HiddenWhileFilled filling(sectionsView());
    if (m_spinner)
        WJView::removeFromSuperview(m_spinner);
    // The answer belongs to m_currentIndex because only one sub-category request is pending at a
    // time.
    const int pillarIndex = m_currentIndex;
    const std::shared_ptr<MYRCategory> pillar = m_categories.at(pillarIndex);

    if (failed || terms.isEmpty()) {
        // The pillar takes no room: its header and line go.
        m_currentY -= kHeaderLabelHeight;
        if (m_pendingHeaderLabel)
            WJView::removeFromSuperview(m_pendingHeaderLabel);
        if (m_pendingHeaderLine)
            WJView::removeFromSuperview(m_pendingHeaderLine);
        setContentHeight(m_currentY);
    } else {
        // The two guide pillars get one more row, a term whose tid is the pillar's own uid.
        const auto appendGuides = [&terms](const char *tid, const char *name) {
            auto guides = std::make_shared<MYRTerm>();
            guides->setName(QString::fromLatin1(name));
            guides->setTid(QString::fromLatin1(tid));
            terms.append(guides);
        };
        if (pillar->uid() == QLatin1String(kMyYogaGuidesTid))
            appendGuides(kMyYogaGuidesTid, kMyYogaGuidesName);
        else if (pillar->uid() == QLatin1String(kSpiritualGrowthGuidesTid))
            appendGuides(kSpiritualGrowthGuidesTid, kSpiritualGrowthGuidesName);
        // The stored list includes that extra row, so row indices and getSubCateogryTitleWithTID
        // both find it.
        pillar->setSubcategories(terms);

        if (QWidget *sections = sectionsView()) {
            // The header button spans the full width at the header label's height; its tag is the
            // pillar index, which categorySelected reads. Without a label the frame is empty.
            const QRect headerFrame = m_pendingHeaderLabel ? m_pendingHeaderLabel->geometry() : QRect();
            QPushButton *headerButton = clearButton(
                sections, QRect(0, headerFrame.y(), sections->width(), headerFrame.height()), pillarIndex);
            connect(headerButton, &QPushButton::clicked, this, [this, headerButton] { categorySelected(headerButton); });
        }
        for (int row = 0; row < terms.size(); ++row)
            addRow(terms.at(row), pillarIndex, row);
        // The content height is set before the gap, and the next pillar sets it again.
        setContentHeight(m_currentY);
        m_currentY += kSectionGap;
    }
    // Cleared so that a later pillar's failure cannot remove this pillar's header.
    m_pendingHeaderLabel.clear();
    m_pendingHeaderLine.clear();

    // Once the last pillar is answered, whether or not its load failed, the notification tells the
    // links that wait for the categories that the menu is filled.
    ++m_currentIndex;
    if (m_currentIndex < m_categories.size()) {
        loadNextCategory();
        return;
    }
    orvio::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(MYRAppController::kCategoryLoadedNotification));
}

void MYRNavigationView::addRow(const std::shared_ptr<MYRTerm> &term, int pillarIndex, int rowIndex)
{
    QWidget *sections = sectionsView();
    if (!sections)
        return;
    qInfo("MYRNavigationView: sub-category %s \"%s\"", qPrintable(term->tid()), qPrintable(term->name()));
    // Every row's term takes the link colour before it can be shown.
    term->setCategoryColor(linkColor());
    const int y = qRound(m_currentY);
    const int menuWidth = sections->width(); // the menu's width less a shown scroll bar
    const QRect rowFrame(0, y, menuWidth, kRowHeight);
    // The background, label and button are added in this order, and later siblings stack above
    // earlier ones, so the clear button on top gets the clicks.
    colouredView(sections, rowFrame, Qt::white);
    sectionLabel(sections, QRect(kRowLabelX, y, menuWidth - kRowLabelX, kRowHeight), QStringLiteral("Avenir-Book"),
                 15, term->name().toUpper());
    // The tag holds both indices: with a stride of 100, pillar 2, row 5 gives 205, and
    // subcategorySelected divides it back into 2 and 5. This holds only while a pillar has fewer
    // rows than the stride.
    QPushButton *button = clearButton(sections, rowFrame, rowIndex + pillarIndex * kPillarTagStride);
    connect(button, &QPushButton::clicked, this, [this, button] { subcategorySelected(button); });
    m_currentY += kRowHeight;
    // A separator follows each row, and y advances past both.
    colouredView(sections, QRect(0, qRound(m_currentY), menuWidth, kSeparatorHeight), separatorColor());
    m_currentY += kSeparatorHeight;
}

// --- Header ---

void MYRNavigationView::renderHeader()
{
    const std::shared_ptr<MYRUserAccessor> session = MYRUserAccessor::sharedInstance();
    if (session->loggedIn()) {
        const std::shared_ptr<MYRUser> user = MYRUserAccessor::sharedUser();
        if (m_usernameLabel) {
            // Without a stored user the name is empty.
            m_usernameLabel->setText(user ? user->username() : QString());
            m_usernameLabel->show();
        }
        if (m_signInButton)
            m_signInButton->hide();
        // The playlist button shows only for a signed-in user with at least one subscription.
        const bool subscribed = user && user->subscriptions() && !user->subscriptions()->isEmpty();
        if (m_playlistButton)
            m_playlistButton->setVisible(subscribed);
    } else {
        if (m_usernameLabel)
            m_usernameLabel->hide();
        if (m_playlistButton)
            m_playlistButton->hide();
        if (m_signInButton) {
            m_signInButton->setText(QString::fromLatin1(kSignInTitle));
            m_signInButton->show();
        }
    }
}

// --- Actions ---

void MYRNavigationView::categorySelected(const QAbstractButton *sender)
{
    // A missing sender gives -1, and any tag outside the category list is ignored.
    const int index = sender ? WJView::tag(sender) : -1;
    if (index < 0 || index >= m_categories.size())
        return;
    MYRAppController::sharedInstance()->displayCategory(m_categories.at(index));
}

void MYRNavigationView::subcategorySelected(const QAbstractButton *sender)
{
    if (!sender)
        return;
    const int tag = WJView::tag(sender);
    // Negative tags come from buttons that are not rows.
    if (tag < 0) {
        MYRAppController::sharedInstance()->displayGuides();
        return;
    }
    const int pillarIndex = tag / kPillarTagStride;
    // The remainder of the tag, the row within its pillar.
    const int rowIndex = tag - pillarIndex * kPillarTagStride;
    if (pillarIndex >= m_categories.size())
        return;
    // Both indices are checked against the stored lists, so a tag from an older layout opens
    // nothing.
    const MYRTermList subcategories = m_categories.at(pillarIndex)->subcategories();
    if (rowIndex >= subcategories.size())
        return;
    MYRAppController::sharedInstance()->displaySubCategory(subcategories.at(rowIndex));
}

void MYRNavigationView::homeTapped()
{
    MYRAppController::sharedInstance()->displayMainHome();
}

void MYRNavigationView::joinTapped()
{
    MYRSystemURLOpener::openURL(MYRWebSite::rootURL());
}

void MYRNavigationView::signInTapped()
{
    MYRAppController::sharedInstance()->displaySplash();
}

void MYRNavigationView::settingsTapped()
{
    // The menu slides out with the grey-out still up; the settings screen opens after
    // kSettingsDelaySeconds.
    MYRAppController::sharedInstance()->hideNavigationButKeepGrayOut();
    WJBlockAdditions::performBlock([] { MYRAppController::sharedInstance()->displaySettings(); },
                                   kSettingsDelaySeconds);
}

void MYRNavigationView::playlistTapped()
{
    MYRAppController::sharedInstance()->displayPlaylist();
}

// --- Lookups ---

std::shared_ptr<MYRTerm> MYRNavigationView::getSubCateogryTitleWithTID(const QString &tid) const
{
    std::shared_ptr<MYRTerm> found;
    // Null when no pillar has such a sub-category, including while the pillars are still loading.
    for (const std::shared_ptr<MYRCategory> &pillar : m_categories) {
        for (const std::shared_ptr<MYRTerm> &term : pillar->subcategories()) {
            if (term && term->tid() == tid) {
                found = term; // the first in this pillar; a later pillar's match replaces it
                break;
            }
        }
    }
    return found;
}

void MYRNavigationView::showCategoryWithUID(const QString &uid)
{
    // Before the pillars arrive, the uid is kept, and pillarsLoaded opens it; afterwards an
    // unknown uid opens nothing.
    if (m_categories.isEmpty()) {
        m_initialUid = uid;
        return;
    }
    for (const std::shared_ptr<MYRCategory> &pillar : std::as_const(m_categories)) {
        if (pillar->uid() == uid) {
            MYRAppController::sharedInstance()->displayCategory(pillar);
            return;
        }
    }
}
