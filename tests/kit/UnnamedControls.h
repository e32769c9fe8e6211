#pragma once

#include "kit/PanelIconButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

namespace mirvel::testing {

// The controls under the root, as far as the user sees them, that a screen reader could not name:
// a button that shows only a symbol without an accessible name or a tooltip, a switch or an input
// field without an accessible name. Each is described by its kind and object name, with what it
// lacks.
inline std::vector<std::string> unnamedControls(const QWidget& root) {
    const auto accessibleName = [](QWidget* widget) {
        const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
    };
    const auto showsOnlyASymbol = [](const QAbstractButton* button) {
        if (qobject_cast<const PanelIconButton*>(button)) return true;
        // A switch shows its state, with its title beside it.
        if (button->isCheckable()) return false;
        if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return true;
        }
        return button->text().trimmed().isEmpty();
    };
    std::vector<std::string> unnamed;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root)) continue;
        const std::string described =
            std::string(widget->metaObject()->className()) + " \"" + widget->objectName().toStdString() + "\"";
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        if (button && showsOnlyASymbol(button) && button->toolTip().trimmed().isEmpty()) {
            unnamed.push_back(described + ": no tooltip");
        }
        // Parts of a composite input (the line of a spin box or a combo box, a scroll bar) and
        // text that can only be read are named with what they belong to.
        const bool isPart = qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) ||
                            qobject_cast<QComboBox*>(widget->parentWidget()) || qobject_cast<QScrollBar*>(widget);
        const auto* plainText = qobject_cast<QPlainTextEdit*>(widget);
        const auto* richText = qobject_cast<QTextEdit*>(widget);
        const bool isInput = !isPart && (qobject_cast<QLineEdit*>(widget) || (plainText && !plainText->isReadOnly()) ||
                                         (richText && !richText->isReadOnly()) || qobject_cast<QAbstractSpinBox*>(widget) ||
                                         qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSlider*>(widget) ||
                                         qobject_cast<QAbstractItemView*>(widget));
        if ((button || isInput) && accessibleName(widget).isEmpty()) unnamed.push_back(described + ": no accessible name");
    }
    return unnamed;
}

}  // namespace mirvel::testing
