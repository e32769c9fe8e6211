#pragma once

#include <QWidget>

namespace mirvel {

// The "Worth Learning" heading over the suggested card, or over its placeholder while it streams.
class WorthLearningSection : public QWidget {
    Q_OBJECT

public:
    explicit WorthLearningSection(QWidget* parent = nullptr);

    // Puts the content under the heading; the content shown before goes.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

private:
    QWidget* content_ = nullptr;
};

}  // namespace mirvel
