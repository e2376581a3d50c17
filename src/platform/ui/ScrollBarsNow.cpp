#include "platform/ui/ScrollBarsNow.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

void PlaceScrollBarsNow(QAbstractScrollArea* area)
{
    if (!area) return;
    QScrollBar* bars[] = {area->verticalScrollBar(), area->horizontalScrollBar()};
    bool hidden[2];
    for (int i = 0; i < 2; ++i) hidden[i] = bars[i] && !bars[i]->isVisible();
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(area, &layout);
    // The request the bars' showing posted is answered already.
    QCoreApplication::removePostedEvents(area, QEvent::LayoutRequest);
    // A bar shown now is painted with the paint that follows; the later
    // repaint its showing also asks for would paint it a second time.
    for (int i = 0; i < 2; ++i)
        if (hidden[i] && bars[i]->isVisible())
            for (QWidget* w = bars[i]; w && w != area; w = w->parentWidget())
                QCoreApplication::removePostedEvents(w, QEvent::UpdateLater);
}
