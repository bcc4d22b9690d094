/*
 * Keeps the ordered items of a title row or grid and reports every change through the list-model
 * signals. Static helpers build and recognise the loading placeholder and read titles without the
 * caller knowing the item's class. mergePage grows or trims the list around that placeholder as
 * paged answers arrive.
 */
#include "screens/browse/MYRTitlesListModel.h"

#include "service/model/MYRNode.h"
#include "service/model/MYRUserGuide.h"

// The placeholder is an otherwise empty node whose only field set is its type, so isPlaceholder
// counts any node of that type as one.
std::shared_ptr<MYRNode> MYRTitlesListModel::makePlaceholder()
{
    auto placeholder = std::make_shared<MYRNode>();
    placeholder->setType(QString::fromLatin1(kLoadingType));
    return placeholder;
}

bool MYRTitlesListModel::isPlaceholder(const std::shared_ptr<WJObject> &item)
{
    // The cast makes a null item or a non-MYRNode item, such as a viewer's guide, never a
    // placeholder.
    const auto node = std::dynamic_pointer_cast<MYRNode>(item);
    return node && node->type() == QLatin1String(kLoadingType);
}

// A node is tried before a guide; any other item yields an empty string, shown as a blank title.
QString MYRTitlesListModel::titleOf(const std::shared_ptr<WJObject> &item)
{
    if (const auto node = std::dynamic_pointer_cast<MYRNode>(item))
        return node->title();
    if (const auto guide = std::dynamic_pointer_cast<MYRUserGuide>(item))
        return guide->title();
    return QString();
}

MYRTitlesListModel::MYRTitlesListModel(QObject *parent) : QAbstractListModel(parent) {}

int MYRTitlesListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows exist only under the invalid root, so child queries get 0.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MYRTitlesListModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range rows and child indexes return an empty QVariant before at() is reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const std::shared_ptr<WJObject> &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return titleOf(item);
    case ItemRole:
        return QVariant::fromValue(item);
    case IsPlaceholderRole:
        return isPlaceholder(item);
    case NidRole:
        if (const auto node = std::dynamic_pointer_cast<MYRNode>(item))
            return node->nid();
        if (const auto guide = std::dynamic_pointer_cast<MYRUserGuide>(item))
            return guide->nid();
        return QVariant();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> MYRTitlesListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ItemRole, "item");
    names.insert(IsPlaceholderRole, "isPlaceholder");
    names.insert(NidRole, "nid");
    return names;
}

std::shared_ptr<WJObject> MYRTitlesListModel::itemAt(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr;
}

bool MYRTitlesListModel::endsWithPlaceholder() const
{
    return !m_items.isEmpty() && isPlaceholder(m_items.last());
}

void MYRTitlesListModel::setItems(const Items &items)
{
    // A wholesale replacement is signalled as a reset, so views rebuild every cell.
    beginResetModel();
    m_items = items;
    endResetModel();
}

void MYRTitlesListModel::append(const Items &items)
{
    insert(int(m_items.size()), items);
}

void MYRTitlesListModel::insert(int row, const Items &items)
{
    // A row equal to the size appends; an empty list or an out-of-range row is ignored, with no
    // signals.
    if (items.isEmpty() || row < 0 || row > m_items.size())
        return;
    // Example: 3 items at row 5 announce rows 5 to 7.
    beginInsertRows(QModelIndex(), row, row + int(items.size()) - 1);
    for (int i = 0; i < items.size(); ++i)
        m_items.insert(row + i, items.at(i));
    endInsertRows();
}

void MYRTitlesListModel::removeLast()
{
    if (m_items.isEmpty())
        return;
    const int last = int(m_items.size()) - 1;
    beginRemoveRows(QModelIndex(), last, last);
    m_items.removeLast();
    endRemoveRows();
}

void MYRTitlesListModel::clear()
{
    if (m_items.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_items.size()) - 1);
    m_items.clear();
    endRemoveRows();
}

// Example: 20 titles and a placeholder, a page of 20, total 45: titles go in at 20, 40 < 45 keeps
// the placeholder; a next page of 5 makes 45, and removeLast drops it.
void MYRTitlesListModel::mergePage(const Items &page, int totalResults, bool firstPage)
{
    // The first page clears through row removal; the placeholder test then sees an empty list.
    if (firstPage)
        clear();
    const bool hadPlaceholder = endsWithPlaceholder();
    const int titleCount = count() - (hadPlaceholder ? 1 : 0);
    insert(titleCount, page);
    const bool more = quint32(titleCount + page.size()) < quint32(totalResults);
    if (more && !hadPlaceholder)
        append({makePlaceholder()});
    else if (!more && hadPlaceholder)
        removeLast();
}
