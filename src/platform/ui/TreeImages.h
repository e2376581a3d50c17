#pragma once
// The item images of the trees and lists, drawn by the program as the
// bitmap resources they stand for: a strip of 16-pixel images on the
// strip's transparency colour, so that it is cut and keyed like a bitmap.
//   3  command rows, key lists, events tree, library tree (white key)
//   4  touch-panel content tree
//   5  keypad-controller project tree
//   6  adapter project tree
//   7  multi-zone project tree
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <vector>

// The strip of a bitmap id drawn on `key`; a null pixmap for an id the
// program draws no strip for. No drawn pixel has the key colour.
QPixmap DrawItemImageStrip(unsigned bitmapId, const QColor& key);

// The strip cut into images `width` pixels wide, each keyed on `mask`.
std::vector<QIcon> CutImageStrip(const QPixmap& strip, int width, const QColor& mask);

// The strip of a bitmap id drawn on `key` and cut into its 16-pixel images,
// keyed: drawn and cut once and shared by every tree and list, so that one
// made anew brings no new pictures whose painted forms would pile up in
// the pixmap cache. Empty for an id the program draws no strip for.
const std::vector<QIcon>& ItemImages(unsigned bitmapId, const QColor& key);
