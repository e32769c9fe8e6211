#pragma once

#include <QWidget>

class QVBoxLayout;

namespace mirvel {

class PanelLabel;

// A titled group of option rows: the alternative rewrites.
class AssistPanelEditorialSupportingOptionsGroup : public QWidget {
    Q_OBJECT

public:
    explicit AssistPanelEditorialSupportingOptionsGroup(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setContentSpacing(int spacing);
    // The column the rows go in.
    QVBoxLayout& rows() const { return *rows_; }

private:
    PanelLabel* title_;
    QVBoxLayout* rows_;
};

}  // namespace mirvel
