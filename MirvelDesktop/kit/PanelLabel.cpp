/*
 * Sets up a wrapping, top-left aligned label that draws in its palette's Text role. That role is
 * filled from the inherited window text at construction and refreshed on each palette change, so
 * the colour follows the theme.
 */
#include "kit/PanelLabel.h"

#include <QEvent>

namespace mirvel {

PanelLabel::PanelLabel(const QString& text, AssistPanelTextTier tier, PanelForeground foreground, QWidget* parent)
    : PanelLabel(text, panelTextStyle(tier).font, foreground, parent) {}

PanelLabel::PanelLabel(const QString& text, const QFont& font, PanelForeground foreground, QWidget* parent)
    : QLabel(parent), foreground_(foreground) {
    // Markup in the text is shown as typed, not interpreted.
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text colour is taken from the inherited window text, so the label draws its own role.
    setForegroundRole(QPalette::Text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // A wrapped text grows taller as it gets narrower; this lets the layout ask for the height at
    // a given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    panelColors::applyTextForeground(*this, foreground_);
}

void PanelLabel::setSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::NoTextInteraction);
}

void PanelLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // Setting the role raises this event once more; the second pass finds the colour in place and
    // stops.
    if (event->type() == QEvent::PaletteChange) panelColors::applyTextForeground(*this, foreground_);
}

PanelLabel* selectablePanelLabel(const QString& text, const QFont& font, PanelForeground foreground, QWidget* parent) {
    auto* label = new PanelLabel(text, font, foreground, parent);
    label->setSelectable(true);
    return label;
}

}  // namespace mirvel
