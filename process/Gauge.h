#pragma once

#include <QColor>
#include <QWidget>

class QPaintEvent;

// The progress gauge of the process displays: a bar filled in the foreground colour in proportion to
// Progress / MaxValue, with the percentage written over it. The range starts at 0; a progress outside
// 0..MaxValue is held at the nearer end, and a smaller maximum pulls the progress down with it.
class TGauge : public QWidget {
public:
    explicit TGauge(QWidget* parent = nullptr);

    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value);
    int Progress() const { return FProgress; }
    void SetProgress(int value);
    QColor ForeColor() const { return FForeColor; }
    void SetForeColor(const QColor& value);

    // Whole percent done; 0 while the maximum is 0.
    int PercentDone() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FMaxValue = 100;
    int FProgress = 0;
    QColor FForeColor = Qt::black;
};
