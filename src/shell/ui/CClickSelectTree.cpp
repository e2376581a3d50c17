/*
 * Moves the current item before the base class handles the press; a left press on empty space
 * reports whatever item is current then, possibly null.
 */
#include "shell/ui/CClickSelectTree.h"

#include <QMouseEvent>

void CClickSelectTree::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        if (QTreeWidgetItem* item = itemAt(e->position().toPoint())) setCurrentItem(item);
    }
    QTreeWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) emit clicked(currentItem());
}
