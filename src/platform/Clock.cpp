#include "Clock.h"

#include <QTime>

namespace platform {

namespace {
// The one test seam of the clock; empty in a real run.
std::function<int()>& SecondSource() {
    static std::function<int()> source;
    return source;
}
std::function<int()>& MinuteSource() {
    static std::function<int()> source;
    return source;
}
} // namespace

int Clock::second() {
    const auto& source = SecondSource();
    return source ? source() : QTime::currentTime().second();
}

void Clock::setSecondSource(std::function<int()> source) {
    SecondSource() = std::move(source);
}

int Clock::minute() {
    const auto& source = MinuteSource();
    return source ? source() : QTime::currentTime().minute();
}

void Clock::setMinuteSource(std::function<int()> source) {
    MinuteSource() = std::move(source);
}

} // namespace platform
