#pragma once
#include <QPixmap>

// The program's icon and the picture of the main window, drawn rather than
// shipped as files.
QPixmap programIcon(int size);
QPixmap mainPicture(int width, int height);

// The program's name and icon on the application: the title of the plain
// message boxes and of the print preview, and the icon of every window.
void setProgramIdentity();
