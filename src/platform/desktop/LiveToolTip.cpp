#include "LiveToolTip.h"

#include <QEvent>
#include <QWidget>

namespace platform {

namespace {

// Fills in the widget's tool tip just before the widget's own handling shows it.
class LiveToolTipFilter : public QObject {
public:
    LiveToolTipFilter(QWidget& widget, std::function<QString()> text)
        : QObject(&widget), text_(std::move(text)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) static_cast<QWidget*>(watched)->setToolTip(text_());
        return false;
    }

private:
    std::function<QString()> text_;
};

} // namespace

void SetLiveToolTip(QWidget& widget, std::function<QString()> text) {
    new LiveToolTipFilter(widget, std::move(text));
}

} // namespace platform
