#pragma once

#include <QAbstractListModel>
#include <QList>

#include <memory>

class MYRNode;
class WJObject;

// The items of a title row or grid, in order: titles (MYRNode and its
// subclasses), the viewer's guides (MYRUserGuide), and at most one trailing
// placeholder (an empty MYRNode of type "LOADING") while more items remain
// to be loaded. Every change goes through the model's own signals, so the
// views showing it update only what changed.
class MYRTitlesListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using Items = QList<std::shared_ptr<WJObject>>;

    enum Roles {
        // The item itself, as a QVariant holding std::shared_ptr<WJObject>.
        ItemRole = Qt::UserRole + 1,
        // Whether the item is the loading placeholder.
        IsPlaceholderRole,
        // The item's node id (text).
        NidRole,
    };

    // The type of the placeholder item.
    static constexpr const char *kLoadingType = "LOADING";
    // A new placeholder item.
    static std::shared_ptr<MYRNode> makePlaceholder();
    static bool isPlaceholder(const std::shared_ptr<WJObject> &item);
    // The item's title ("title" of a title or a viewer's guide).
    static QString titleOf(const std::shared_ptr<WJObject> &item);

    explicit MYRTitlesListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Items &items() const { return m_items; }
    std::shared_ptr<WJObject> itemAt(int row) const;
    int count() const { return int(m_items.size()); }
    bool endsWithPlaceholder() const;

    // Replaces every item.
    void setItems(const Items &items);
    void append(const Items &items);
    // Inserts `items` before row `row`.
    void insert(int row, const Items &items);
    void removeLast();
    void clear();
    // Merges one page of a paged list: the first page replaces the items; the
    // answer goes before the placeholder, which then stays only while more
    // remain (the titles fewer than `totalResults`, compared unsigned).
    // Growing first keeps a strip from shrinking under a viewer who is
    // scrolled to its end.
    void mergePage(const Items &page, int totalResults, bool firstPage);

private:
    Items m_items;
};

Q_DECLARE_METATYPE(std::shared_ptr<WJObject>)
