#pragma once

#include "screens/browse/MYRTitlesGridView.h"
#include "toolkit/views/WJAwakeFromNib.h"

#include <QPointer>
#include <QWidget>

#include <memory>

#include "screens/guides/MYRGuidesTitlesGridView.h"
class MYRTerm;


// The guides screen of the main frame's content view: the header title
// "GUIDES" over a full-screen guides grid. The grid is built anew each time
// the screen is put into a parent (and on refresh()); a failed load shows the
// unexpected-error popup. Made from the form "MYRGuidesView".
class MYRGuidesView : public QWidget, public WJAwakeFromNib, public MYRTitlesGridViewDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kFormName = "MYRGuidesView";
    // The grid's category id and name: the guides of every term.
    static constexpr const char *kGuidesCategory = "GUIDES";

    explicit MYRGuidesView(QWidget *parent = nullptr);

    void awakeFromNib() override;
    // With a parent: refresh() and the page view tracked. Without one: nothing.
    void willMoveToSuperview(QWidget *newSuperview);
    void createView();
    // The grid removed and made again.
    void refresh();

    MYRGuidesTitlesGridView *guidesTitlesGridView() const { return m_guidesTitlesGridView; }
    // The term whose page is tracked; nothing sets it for this screen.
    std::shared_ptr<MYRTerm> subCategory() const { return m_subCategory; }
    void setSubCategory(const std::shared_ptr<MYRTerm> &term) { m_subCategory = term; }
    // Where the grid goes (the form's "scrollView", else the screen itself).
    QWidget *gridParent() const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_scrollView;
    QPointer<MYRGuidesTitlesGridView> m_guidesTitlesGridView;
    std::shared_ptr<MYRTerm> m_subCategory;
};
