#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QWidget>

#include <memory>

class MYRCategory;
class QScrollArea;

// The pillar screen: one title row per sub-category of the pillar (a guide
// row, showing all its guides, for the guide sub-categories), stacked in a
// vertical scroll area. Made from the form "MYRCategoryView"; the controller
// sets the pillar before it shows the screen, and refresh() rebuilds it.
class MYRCategoryView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kFormName = "MYRCategoryView";

    explicit MYRCategoryView(QWidget *parent = nullptr);

    void awakeFromNib() override;

    // With a parent: the rows are built and the screen view recorded as
    // "Pillar - <uid> - <title>". Without one: nothing.
    void willMoveToSuperview(QWidget *newSuperview);
    // The header takes the pillar's title and colour; one row per sub-category.
    void createView();
    // Removes every row, builds them again and scrolls back to the top.
    void refresh();

    std::shared_ptr<MYRCategory> category() const { return m_category; }
    void setCategory(const std::shared_ptr<MYRCategory> &category) { m_category = category; }

    QScrollArea *scrollView() const { return m_scrollView; }
    // The rows' parent inside the scroll area.
    QWidget *rowsView() const;

    // The tint of the pillar screen's header and of the titles opened from it:
    // red 115, green 66, blue 133 (of 255).
    static QColor pillarColor();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QScrollArea *m_scrollView = nullptr;
    std::shared_ptr<MYRCategory> m_category;
};
