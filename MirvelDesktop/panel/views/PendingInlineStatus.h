#pragma once

#include <QWidget>

namespace mirvel {

class PanelLabel;

// A small spinner beside what is on its way ("Drafting rewrite..."), in quiet body text.
class PendingInlineStatus : public QWidget {
    Q_OBJECT

public:
    explicit PendingInlineStatus(const QString& label, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const;

private:
    PanelLabel* label_;
};

}  // namespace mirvel
