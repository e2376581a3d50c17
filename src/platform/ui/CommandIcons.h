#pragma once
// The program's own pictures, drawn in code: command icons by name, the
// images of the project tab bar and the watermark of the empty client area.
#include <QIcon>
#include <QPixmap>
#include <QString>

QIcon CommandIcon(const QString& name);
// Images of the project tab bar, 16 pixels (project tree, built-in
// commands, library, image gallery, setup, keypad, events, generic).
QIcon TabImage(int index);
int TabImageCount();
// The program's own icon (window captions, the About box).
QIcon AppIcon();
// The watermark picture; drawn by the client area at 10 % opacity.
QPixmap WatermarkPicture();
