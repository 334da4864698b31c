/*
 * Paints the logo into transparent pixmaps that hold size × devicePixelRatio pixels but are drawn
 * in logical coordinates. logoPixmap centres the badge, a gap and the two-coloured name across the
 * given width, all sized from the height. logoBadgePixmap draws the badge alone.
 */
#include "widgets/Logo.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {
const QColor storePurple(0x7f, 0x54, 0xb3);
const QColor ink(0x2d, 0x2d, 0x3a);

// Two arrows chasing each other round a circle: the two-way exchange.
void drawBadge(QPainter &p, const QRectF &box)
{
    p.setPen(Qt::NoPen);
    p.setBrush(storePurple);
    // The corner radius is 22% of the box height.
    p.drawRoundedRect(box, box.height() * 0.22, box.height() * 0.22);

    // The ring is inset by 22% on each side, so it spans 56% of the box; an 86 px box gives a ring
    // of about 48 px.
    const QRectF ring = box.adjusted(
        box.width() * 0.22, box.height() * 0.22, -box.width() * 0.22, -box.height() * 0.22);
    const qreal stroke = box.height() * 0.1;
    p.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Two 120° arcs start half a turn apart, leaving two 60° gaps where the heads point. Qt
    // measures these angles in sixteenths of a degree, counter-clockwise from three o'clock.
    for (int start : { 25, 205 }) {
        constexpr int span = 120;
        p.drawArc(ring, start * 16, span * 16);
        // Arrow head at the end of the arc, pointing along it.
        const qreal end = qDegreesToRadians(qreal(start + span));
        // The arcs end at 145° and 325°; the sine is subtracted because screen y grows downward.
        const QPointF tip(ring.center().x() + ring.width() / 2 * std::cos(end),
            ring.center().y() - ring.height() / 2 * std::sin(end));
        const QPointF along(-std::sin(end), -std::cos(end)); // screen tangent, counter-clockwise
        const QPointF across(std::cos(end), -std::sin(end));
        QPainterPath head;
        // The head's point lies 1.6 strokes ahead of the arc's end, and its base is 1.2 strokes to
        // each side, 2.4 strokes wide in all.
        head.moveTo(tip + along * stroke * 1.6);
        head.lineTo(tip + across * stroke * 1.2);
        head.lineTo(tip - across * stroke * 1.2);
        head.closeSubpath();
        p.fillPath(head, Qt::white);
    }
}

QPixmap transparentPixmap(const QSize &size, qreal devicePixelRatio)
{
    // A size of 200×50 at ratio 2 gives 400×100 device pixels, still painted as 200×50.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}
} // namespace

QPixmap logoPixmap(const QSize &size, qreal devicePixelRatio)
{
    QPixmap pixmap = transparentPixmap(size, devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal height = size.height();
    QFont font;
    font.setFamilies({ QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans") });
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qRound(height * 0.5));
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const QString first = QStringLiteral("Integrador ");
    const QString second = QStringLiteral("WooCommerce");

    // At a height of 50 the badge is 43, the gap 15 and the font 25 px.
    const qreal badge = height * 0.86;
    const qreal gap = height * 0.3;
    const qreal width
        = badge + gap + metrics.horizontalAdvance(first) + metrics.horizontalAdvance(second);
    // When the content is wider than the pixmap, x starts below zero and both ends fall outside
    // the pixmap.
    qreal x = (size.width() - width) / 2;

    drawBadge(p, QRectF(x, (height - badge) / 2, badge, badge));
    x += badge + gap;

    p.setFont(font);
    // This centres the capital letters vertically: they span from (height − capHeight)/2 down to
    // the baseline.
    const qreal baseline = (height + metrics.capHeight()) / 2;
    p.setPen(ink);
    p.drawText(QPointF(x, baseline), first);
    x += metrics.horizontalAdvance(first);
    p.setPen(storePurple);
    p.drawText(QPointF(x, baseline), second);
    return pixmap;
}

QPixmap logoBadgePixmap(const QSize &size, qreal devicePixelRatio)
{
    QPixmap pixmap = transparentPixmap(size, devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The badge is 90% of the shorter side, centred on both axes.
    const qreal side = std::min(size.width(), size.height()) * 0.9;
    drawBadge(p, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side));
    return pixmap;
}
