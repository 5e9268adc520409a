/*
 * Paints each status-bar picture onto a square, transparent, antialiased pixmap of the asked size.
 * Every coordinate is a fraction of that size, so one drawing serves any size.
 */
#include "forms/StatusPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

QPixmap StatusPictures::picture(Picture picture, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The disc leaves a one-pixel margin: at size 16 it spans 1 to 15.
    const QRectF disc(1, 1, s - 2, s - 2);

    switch (picture) {
    case Picture::Correct: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 150, 0));
        painter.drawEllipse(disc);
        QPainterPath tick;
        tick.moveTo(s * 0.27, s * 0.52);
        tick.lineTo(s * 0.44, s * 0.70);
        tick.lineTo(s * 0.75, s * 0.32);
        // The stroke width grows with the size but never falls below 1.5: at 16 it is 16/9, about
        // 1.78.
        painter.setPen(QPen(Qt::white, qMax(1.5, s / 9), Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
        break;
    }
    case Picture::Wrong: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(210, 0, 0));
        painter.drawEllipse(disc);
        painter.setPen(QPen(Qt::white, qMax(1.5, s / 9), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        painter.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
        break;
    }
    case Picture::Connected:
    case Picture::Disconnected: {
        const bool up = picture == Picture::Connected;
        const QColor colour = up ? QColor(0, 160, 0) : QColor(200, 0, 0);
        painter.setPen(QPen(colour.darker(130), 1));
        painter.setBrush(colour);
        // Three signal bars; a cross over them when the link is down.
        for (int bar = 0; bar < 3; ++bar) {
            // Each bar is a quarter of the size taller than the last and stands one pixel above
            // the bottom: at 16, bar 0 is 5.6 high at x 1.6, and bar 2 is 13.6 high at x 11.2,
            // ending near 14.7.
            const qreal h = s * (0.35 + 0.25 * bar);
            painter.drawRect(QRectF(s * (0.1 + 0.3 * bar), s - 1 - h, s * 0.22, h));
        }
        if (!up) {
            painter.setPen(QPen(QColor(120, 0, 0), qMax(1.5, s / 8)));
            painter.drawLine(QPointF(s * 0.1, s * 0.1), QPointF(s * 0.9, s * 0.9));
            painter.drawLine(QPointF(s * 0.9, s * 0.1), QPointF(s * 0.1, s * 0.9));
        }
        break;
    }
    case Picture::ExchangeOpen:
    case Picture::ExchangeClosed: {
        const bool open = picture == Picture::ExchangeOpen;
        painter.setPen(QPen(QColor(60, 60, 60), 1));
        // The two exchange pictures differ only in fill: green when open, grey when closed.
        painter.setBrush(open ? QColor(0, 200, 0) : QColor(150, 150, 150));
        painter.drawEllipse(disc);
        break;
    }
    }
    return pixmap;
}

} // namespace velmora
