#pragma once
// A scroll area shows or hides its scroll bars a loop turn after its range
// changes. A view that has just laid out new rows places them now, so that
// the paint that follows already has them and the view is not painted a
// second time when a bar appears.
class QAbstractScrollArea;

void PlaceScrollBarsNow(QAbstractScrollArea* area);
