#pragma once

#include "kit/PanelTextStyle.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QLabel;

// The Library window's type sizes (logical pixels) and quiet colours, on the view kit.
namespace mirvel::libraryStyle {

QFont headlineFont();      // a card's headline: 32, semibold
QFont sectionTitleFont();  // "Meaning", "Notes", ...: 19, semibold
QFont blockLabelFont();    // "Rewrite", "Source": 13, semibold
QFont captionFont();       // the saved caption: 13
QFont rowHeadlineFont();   // a sidebar row's headline: 13, medium
QFont rowCaptionFont();    // a sidebar row's second line: 11
QFont placeholderTitleFont();
QFont placeholderDescriptionFont();

// Paragraphs of a card's texts, the note and its editor: 16 with loose leading.
const PanelTextStyle& bodyStyle();
// The quoted source and rewrite: the body in italics.
const PanelTextStyle& quotedStyle();

// The secondary text colour at an opacity: the fills and bars of notes and quotes.
QColor secondaryTint(const QPalette& palette, qreal opacity);

// Draws the label in the desktop's quietest text colour (captions, "No notes yet."), following
// theme changes.
void useTertiaryForeground(QLabel& label);

}  // namespace mirvel::libraryStyle
