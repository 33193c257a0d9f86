#pragma once

// Steps a test takes while a run waits in the message loop: each step is tried every millisecond the
// loop runs until it answers true. The steps go with the object.

#include <QObject>
#include <QTimer>
#include <functional>

namespace testing_support {

class TDuringRun {
public:
    void Add(std::function<bool()> step)
    {
        auto* timer = new QTimer(&FTimers);
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
            if (step())
                timer->stop();
        });
        timer->start();
    }

private:
    QObject FTimers;
};

} // namespace testing_support
