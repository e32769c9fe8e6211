#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace mirvel {

// A small indeterminate progress indicator: an arc turning in the secondary colour. It turns
// only while shown.
class PanelSpinner : public QWidget {
    Q_OBJECT

public:
    explicit PanelSpinner(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer timer_;
    int angle_ = 0;
};

}  // namespace mirvel
