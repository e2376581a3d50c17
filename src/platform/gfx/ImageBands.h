#pragma once
// An image drawn in bands of rows. Qt's raster engine hands the blend of
// any image taller than 95 rows to its thread pool and waits for the
// workers, which for the pictures of these windows costs more than the
// blend, and on a busy machine far more. Bands stay on the painting thread;
// the pixels are the same. Unscaled, a band is a strip of the image; scaled,
// the image is drawn whole under a clip of a band of the target's rows.
#include <QPointF>

class QImage;
class QPainter;

inline constexpr int kImageBandRows = 64;

// As painter.drawImage(at, image).
void DrawImageInBands(QPainter& painter, const QPointF& at, const QImage& image);
