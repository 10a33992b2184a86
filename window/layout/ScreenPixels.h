// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace quillmoor {

// Qt's AT-SPI bridge hands readers and magnifiers logical pixels; on X11 they
// want the screen's. Under Qt's scaling a screen keeps its origin and only
// what lies beyond it grows.
[[nodiscard]] inline qreal screenPixelsPerPixel(const QWidget *widget)
{
    if (widget == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return 1.0;
    const QWindow *window = widget->window()->windowHandle();
    return window ? window->devicePixelRatio() : widget->devicePixelRatioF();
}

[[nodiscard]] inline QPoint screenOrigin(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : nullptr;
    return screen ? screen->geometry().topLeft() : QPoint();
}

[[nodiscard]] inline QRect toScreenPixels(const QRect &logical, const QWidget *widget)
{
    const qreal factor = screenPixelsPerPixel(widget);
    if (factor == 1.0 || logical.isNull())
        return logical;
    const QPoint origin = screenOrigin(widget);
    const QPointF topLeft = QPointF(logical.topLeft() - origin) * factor + QPointF(origin);
    return {topLeft.toPoint(), (QSizeF(logical.size()) * factor).toSize()};
}

[[nodiscard]] inline QPoint fromScreenPixels(QPoint screen, const QWidget *widget)
{
    const qreal factor = screenPixelsPerPixel(widget);
    if (factor == 1.0)
        return screen;
    const QPoint origin = screenOrigin(widget);
    return (QPointF(screen - origin) / factor + QPointF(origin)).toPoint();
}

} // namespace quillmoor
