#pragma once

#include "panel/kit/PanelColors.h"
#include "panel/kit/PanelTextStyle.h"

#include <QTextEdit>

namespace mirvel {

// Answer text split into paragraphs (panelParagraphs), each wrapping to the width it is given
// and never cut off, with a fixed space between paragraphs. The user can select and copy it.
// Its height follows its width; it never scrolls on its own, so the panel's column scrolls.
class AssistPanelParagraphText : public QTextEdit {
    Q_OBJECT

public:
    AssistPanelParagraphText(const QString& text, AssistPanelTextTier tier, PanelForeground foreground,
                             int paragraphSpacing, QWidget* parent = nullptr);
    AssistPanelParagraphText(const QString& text, const PanelTextStyle& style, PanelForeground foreground,
                             int paragraphSpacing, QWidget* parent = nullptr);

    // Shows a new text; the same text again changes nothing (a selection stays).
    void showText(const QString& text);
    const QString& shownText() const { return text_; }

    // The paragraphs as shown, in order, with their single line breaks as "\n".
    QStringList paragraphs() const;

    PanelForeground foreground() const { return foreground_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void rebuildDocument();

    QString text_;
    PanelTextStyle style_;
    PanelForeground foreground_;
    int paragraphSpacing_;
};

}  // namespace mirvel
