#include "common/PointerMoves.h"

#include <QCoreApplication>

void DeliverEveryPointerMove()
{
    // The toolkit merges the pointer moves (and other frequent input) it finds queued into the
    // last one; the drawing tools follow every move, so nothing is merged. A view repaints what
    // changed once per round of the event loop, however many moves it took.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}
