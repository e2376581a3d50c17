#include "platform/ui/ScrollBarsNow.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>

void PlaceScrollBarsNow(QAbstractScrollArea* area)
{
    if (!area) return;
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(area, &layout);
    // The request the bars' showing posted is answered already.
    QCoreApplication::removePostedEvents(area, QEvent::LayoutRequest);
}
