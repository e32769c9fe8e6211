#pragma once

// moc cannot read the C++20 library headers that the plans bring in.
#ifndef Q_MOC_RUN
#include "library/LibraryWorkspacePlan.h"
#endif

#include <QWidget>

namespace mirvel {

class PanelLabel;
class PanelSpinner;
class PanelSymbolView;

// What stands in a column that has no list or no card to show, centred in it: a symbol, a
// title and a description, or a turning indicator with a title while the Library loads.
class LibraryPlaceholderView final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryPlaceholderView(QWidget* parent = nullptr);

    void showUnavailable(const LibraryWorkspacePlan::Unavailable& plan);
    void showLoading(const std::string& title);

    QString title() const;
    QString description() const;
    QString symbol() const;
    bool isLoading() const;

private:
    PanelSymbolView* symbol_;
    PanelSpinner* spinner_;
    PanelLabel* title_;
    PanelLabel* description_;
};

}  // namespace mirvel
