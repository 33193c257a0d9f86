/*
 * Keeps a progress within 0 and its maximum and paints it as a bar with a percentage. The setters
 * only schedule a repaint, and the maximum must be raised before a progress that needs it.
 */
#include "process/Gauge.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

TGauge::TGauge(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(16);
}

void TGauge::SetMaxValue(int value)
{
    FMaxValue = std::max(value, 0);
    FProgress = std::min(FProgress, FMaxValue);
    update();
}

void TGauge::SetProgress(int value)
{
    FProgress = std::clamp(value, 0, FMaxValue);
    update();
}

void TGauge::SetForeColor(const QColor& value)
{
    FForeColor = value;
    update();
}

int TGauge::PercentDone() const
{
    // The 64-bit product avoids overflow from about 21 million up; 2 of 3 gives 66, cut and not
    // rounded.
    return FMaxValue == 0 ? 0 : static_cast<int>(100LL * FProgress / FMaxValue);
}

void TGauge::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // drawRect draws its right and bottom lines one pixel further out.
    const QRect area = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(area, palette().base());
    const int filled =
        FMaxValue == 0 ? 0 : static_cast<int>(static_cast<qint64>(area.width()) * FProgress / FMaxValue);
    painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), FForeColor);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(area);
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("%1%").arg(PercentDone()));
}
