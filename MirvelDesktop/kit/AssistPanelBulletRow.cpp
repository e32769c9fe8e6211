#include "kit/AssistPanelBulletRow.h"

#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelLabel.h"

#include <QHBoxLayout>

namespace mirvel {

AssistPanelBulletRow::AssistPanelBulletRow(const QString& text, PanelForeground foreground, QWidget* parent)
    : QWidget(parent), text_(new AssistPanelParagraphText(text, AssistPanelTextTier::body, foreground, 6, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Same font, both drawn from their top: the bullet shares the first line's baseline.
    auto* bullet = new PanelLabel(QStringLiteral("\u2022"), AssistPanelTextTier::body, PanelForeground::secondary, this);
    bullet->setWordWrap(false);
    bullet->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(bullet, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
}

}  // namespace mirvel
