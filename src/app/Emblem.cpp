/*
 * Paints the program's pictures at run time with QPainter rather than loading them. programIcon
 * draws a rounded square with a vertical gradient and centres the first letter of productTitle()
 * on it in white. mainPicture draws a landscape of any size. setProgramIdentity puts the title and
 * a four-size icon on the application, and the about box later reads that icon back, so it has to
 * run before that window is built.
 */
#include "Emblem.h"
#include "Edition.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap programIcon(int size)
{
    QPixmap pm(size, size);
    // A new QPixmap's content is undefined. Filling it transparent keeps the corners outside the
    // rounded square see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, QColor(0x4f, 0x86, 0xc6));
    g.setColorAt(1, QColor(0x33, 0x66, 0x99));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // The square is inset one pixel so its antialiased edge is not clipped. The corner radius is a
    // sixth of the size, so a 48 px icon gets 8 px corners.
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The letter is 62% of the icon's height, truncated: a 32 px icon gives int(19.84) = 19 px.
    f.setPixelSize(int(size * 0.62));
    p.setFont(f);
    p.setPen(Qt::white);
    // If the title is empty, left(1) is empty and the square stays without a letter.
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, productTitle().left(1));
    return pm;
}

QPixmap mainPicture(int width, int height)
{
    // No transparent fill is needed here, because the sky gradient below covers the whole
    // rectangle.
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x9c, 0xc3, 0xe6));
    sky.setColorAt(1, QColor(0xf3, 0xe6, 0xc8));
    p.fillRect(pm.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf6, 0xd3, 0x6b));
    // Both radii come from the height, so the sun stays round at any width. At 300x200 its centre
    // is (225, 60) and its radius 24.
    p.drawEllipse(QPointF(width * 0.75, height * 0.3), height * 0.12, height * 0.12);
    // Each range starts and ends on the bottom edge, so its fill reaches down under the curve. The
    // back hills are drawn first so the front range covers their lower part.
    QPainterPath hills;
    hills.moveTo(0, height);
    hills.lineTo(0, height * 0.7);
    hills.cubicTo(width * 0.25, height * 0.5, width * 0.45, height * 0.85, width * 0.7, height * 0.62);
    hills.cubicTo(width * 0.85, height * 0.52, width * 0.95, height * 0.6, width, height * 0.58);
    hills.lineTo(width, height);
    p.setBrush(QColor(0x5b, 0x8c, 0x5a));
    p.drawPath(hills);
    QPainterPath front;
    front.moveTo(0, height);
    front.lineTo(0, height * 0.85);
    front.cubicTo(width * 0.3, height * 0.75, width * 0.6, height * 0.95, width, height * 0.8);
    front.lineTo(width, height);
    p.setBrush(QColor(0x3f, 0x6e, 0x40));
    p.drawPath(front);
    return pm;
}

void setProgramIdentity()
{
    QApplication::setApplicationName(productTitle());
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QIcon icon;
    // QIcon picks the nearest of these four sizes wherever it is shown.
    for (int s : {16, 32, 48, 64})
        icon.addPixmap(programIcon(s));
    QApplication::setWindowIcon(icon);
}
