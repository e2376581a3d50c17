#pragma once
// The program's own pictures, drawn in code: command icons by name, the
// images of the project tab bar and the watermark of the empty client area.
#include <QIcon>
#include <QPixmap>
#include <QString>

QIcon CommandIcon(const QString& name);
// Images of the project tab bar, 16 pixels: 0 key-image gallery, 1 project
// content, 2 built-in commands and library.
QIcon TabImage(int index);
int TabImageCount();
// The program's own icon (window captions, the About box), drawn once;
// DrawAppIcon draws it anew.
QIcon AppIcon();
QIcon DrawAppIcon();
// The watermark picture; drawn by the client area at 10 % opacity.
QPixmap WatermarkPicture();
