#pragma once
// CTimer: a timer object that raises ThatTime at its interval; modTimer keeps the running
// ones in its table of 100 entries and hands each tick to the object it belongs to.

#include <QObject>
#include <cstdint>

class CTimer : public QObject {
    Q_OBJECT
public:
    explicit CTimer(QObject* parent = nullptr) : QObject(parent) {}
    ~CTimer() override;

    // Positive: start, or restart at another value; the same value: nothing; 0 or less: stop.
    // Raises UiError 13651 when the table is full and 13652 when no timer can be made; the
    // interval is 0 then.
    std::int32_t Interval() const { return interval_; }
    void setInterval(std::int32_t interval);

    void PulseTimer() { emit ThatTime(); }

signals:
    void ThatTime();

private:
    std::int32_t interval_ = 0;
    int timerId_ = 0;
};

namespace modTimer {

constexpr int TableSize = 100;

// Starts a timer for the object and enters it in the table; its id. Raises as setInterval.
int StartTimer(CTimer* timer, std::int32_t interval);
void StopTimer(int timerId);
// Entries in use.
int UsedEntries();

} // namespace modTimer
