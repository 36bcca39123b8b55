#pragma once
// Turns SIGTERM, SIGINT, SIGHUP and SIGQUIT into a Qt signal on the event loop, so they end
// the program through its normal shutdown. One that the starter ignores (nohup) stays ignored.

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
    unsigned handled_ = 0; // bit n: signal n is ours
};

} // namespace platform
