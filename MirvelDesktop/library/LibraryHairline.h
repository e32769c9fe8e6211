#pragma once

#include <QWidget>

namespace mirvel {

// A 1-px line across its parent in a faint tint of the text colour: the edge under the toolbar.
class LibraryHairline final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryHairline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace mirvel
