#pragma once
// Turns SIGTERM and SIGINT into a Qt signal on the event loop, so they end the program
// through its normal shutdown.

#include <QObject>

class QSocketNotifier;

namespace platform {

class TermSignals : public QObject {
    Q_OBJECT
public:
    explicit TermSignals(QObject* parent = nullptr);
    ~TermSignals() override;

signals:
    void terminate();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
