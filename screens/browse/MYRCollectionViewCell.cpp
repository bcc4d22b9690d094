/*
 * Base cell behaviour: it only records the selection, without repainting, and its prepareForReuse
 * does nothing.
 */
#include "screens/browse/MYRCollectionViewCell.h"

MYRCollectionViewCell::MYRCollectionViewCell(QWidget *parent) : QWidget(parent) {}

void MYRCollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
}

void MYRCollectionViewCell::prepareForReuse() {}
