/*
 * Stacks a heading over a link button that runs the callback given by the owner; the section
 * itself knows nothing of the settings.
 */
#include "panel/views/ModelConfigurationPromptSection.h"

#include "kit/PanelLabel.h"
#include "kit/PanelLinkButton.h"

#include <QVBoxLayout>

namespace mirvel {

ModelConfigurationPromptSection::ModelConfigurationPromptSection(std::function<void()> onOpenSettings, QWidget* parent)
    : QWidget(parent),
      openSettings_(new PanelLinkButton("gearshape", "Open Settings", panelFont(14, QFont::Medium),
                                        std::move(onOpenSettings), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new PanelLabel("Configure a model", panelFont(20, QFont::DemiBold), PanelForeground::primary, this));
    // Left alignment keeps the button at its own width; without it the layout would stretch it
    // across the column.
    column->addWidget(openSettings_, 0, Qt::AlignLeft);
}

}  // namespace mirvel
