#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>

class MYRCollectionViewCell;

// A vertical list of sections, each an optional header followed by rows, in
// a scroll area: what the guide panels show. Rows and headers are cells made
// from forms registered per reuse identifier and handed out again from their
// pool (after prepareForReuse()) by dequeueReusableView(), so a reload sets up
// the cells it had before instead of making new ones. Headers scroll with
// their rows. A press and release on a row that did not drag selects it; the
// cells' own buttons take their presses themselves.
//
// The lists here are short (a guide's days), so every row is placed on each
// reload; nothing is made lazily while scrolling.
class MYRTableView : public QScrollArea
{
    Q_OBJECT

public:
    // What the table asks about its content.
    class DataSource
    {
    public:
        virtual ~DataSource() = default;
        virtual int numberOfSections(MYRTableView *table) = 0;
        virtual int numberOfRows(MYRTableView *table, int section) = 0;
        virtual int heightForRow(MYRTableView *table, int section, int row) = 0;
        virtual MYRCollectionViewCell *cellForRow(MYRTableView *table, int section, int row) = 0;
        // No header when the height is 0 or no view is given.
        virtual int heightForHeader(MYRTableView *, int) { return 0; }
        virtual MYRCollectionViewCell *viewForHeader(MYRTableView *, int) { return nullptr; }
        virtual void didSelectRow(MYRTableView *, int, int) {}
    };

    explicit MYRTableView(QWidget *parent = nullptr);
    ~MYRTableView() override;

    void setDataSource(DataSource *dataSource) { m_dataSource = dataSource; }

    // Cells of `identifier` are made from the form `formName` (tablet or phone).
    void registerForm(const QString &formName, const QString &identifier);
    // A cell of `identifier` from its pool, prepared for reuse, or a new one;
    // nullptr when the identifier has no form that makes a cell.
    MYRCollectionViewCell *dequeueReusableView(const QString &identifier);

    // Asks the data source for everything again and places it.
    void reloadData();
    // The row's cell shows as not selected any more.
    void deselectRow(int section, int row);

    // The width the rows get (the visible width).
    int contentWidth() const;
    // What the last reload placed (nullptr when there is none).
    MYRCollectionViewCell *cellForRow(int section, int row) const;
    MYRCollectionViewCell *headerView(int section) const;
    int numberOfSections() const { return m_sections.size(); }
    int numberOfRows(int section) const;
    // Where a row or header sits in the scrolled content.
    QRect rectForRow(int section, int row) const;
    QRect rectForHeader(int section) const;
    // Selects the row as a tap would (the data source's didSelectRow).
    void selectRow(int section, int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The table scrolls when the viewer scrolls it, not when the focus moves
    // between its cells: a tapped button disabled while its request runs, or
    // hidden by a reload, hands the focus on to a button that may be out of
    // sight, and the scroll area would jump there.
    bool focusNextPrevChild(bool next) override;

private:
    struct Section
    {
        QPointer<MYRCollectionViewCell> header;
        QRect headerRect;
        QList<QPointer<MYRCollectionViewCell>> rows;
        QList<QRect> rowRects;
    };

    void recycle(MYRCollectionViewCell *view);
    void place(MYRCollectionViewCell *view, const QRect &rect);

    DataSource *m_dataSource = nullptr;
    QWidget *m_content = nullptr;
    QHash<QString, QString> m_forms;
    QHash<QString, QList<QPointer<MYRCollectionViewCell>>> m_pools;
    QList<Section> m_sections;
    QPoint m_pressPosition;
    bool m_pressed = false;
    int m_laidOutWidth = -1;
};
