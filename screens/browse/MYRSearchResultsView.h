#pragma once

#include "screens/browse/MYRTitlesGridView.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The search results screen: a titles grid of the search for the text typed
// in the main frame's search field, under the search-results bar. Once the
// first page is in, a signed-in viewer's search is reported to the service
// and the screen view recorded ("Searched term <term>"). Made from the form
// "MYRSearchResultsView", whose own subview tagged 7 stays when the screen
// empties itself.
class MYRSearchResultsView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kFormName = "MYRSearchResultsView";
    // The form's own subview that stays when the screen empties itself.
    static constexpr int kKeptSubviewTag = 7;

    explicit MYRSearchResultsView(QWidget *parent = nullptr);

    void awakeFromNib() override;

    // With a parent: refresh(). Without one: nothing.
    void willMoveToSuperview(QWidget *newSuperview);
    // The header shows the search-results bar; a search grid is made and loaded.
    void createView();
    // Empties the screen (but the subview tagged 7) and builds it again for the current term.
    void refresh();
    // Empties the screen (but the subview tagged 7).
    void refreshForRemove();

    QString searchTerm() const { return m_searchTerm; }
    void setSearchTerm(const QString &term) { m_searchTerm = term; }
    MYRTitlesGridView *titlesGridView() const { return m_titlesGridView; }
    void setTitlesGridView(MYRTitlesGridView *grid) { m_titlesGridView = grid; }

protected:
    bool event(QEvent *event) override;

private:
    QPointer<MYRTitlesGridView> m_titlesGridView;
    QString m_searchTerm;
};
