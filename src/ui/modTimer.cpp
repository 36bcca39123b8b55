#include "modTimer.h"

#include "UiError.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimerEvent>
#include <array>

namespace modTimer {

namespace {

// The timers of every CTimer run on this one object, whose tick finds its owner in the
// table: a tick carries only the timer's id. It is the one process-wide table of the timers,
// made on first use and ended with the application.
class TimerTable : public QObject {
public:
    using QObject::QObject;

    struct Entry {
        int timerId = 0;
        CTimer* timer = nullptr;
    };
    std::array<Entry, TableSize> entries{}; // entries 1 to 100

protected:
    void timerEvent(QTimerEvent* event) override {
        for (const Entry& e : entries)
            if (e.timer && e.timerId == event->timerId()) {
                e.timer->PulseTimer();
                return;
            }
    }
};

TimerTable& Table() {
    static QPointer<TimerTable> table;
    if (!table) table = new TimerTable(QCoreApplication::instance());
    return *table;
}

} // namespace

int StartTimer(CTimer* timer, std::int32_t interval) {
    TimerTable& table = Table();
    TimerTable::Entry* free = nullptr;
    for (auto& e : table.entries)
        if (!e.timer) {
            free = &e;
            break;
        }
    if (!free) throw ui::UiError(ui::UiErrorCode::TooManyTimers);
    const int id = table.startTimer(interval);
    if (id == 0) throw ui::UiError(ui::UiErrorCode::CantCreateTimer);
    *free = {id, timer};
    return id;
}

void StopTimer(int timerId) {
    if (timerId == 0) return;
    TimerTable& table = Table();
    for (auto& e : table.entries)
        if (e.timer && e.timerId == timerId) {
            table.killTimer(timerId);
            e = {};
        }
}

int UsedEntries() {
    int used = 0;
    for (const auto& e : Table().entries)
        used += e.timer ? 1 : 0;
    return used;
}

} // namespace modTimer

CTimer::~CTimer() {
    setInterval(0);
}

void CTimer::setInterval(std::int32_t interval) {
    if (interval == interval_) return;
    modTimer::StopTimer(timerId_);
    timerId_ = 0;
    interval_ = 0;
    if (interval <= 0) return;
    timerId_ = modTimer::StartTimer(this, interval);
    interval_ = interval;
}
