#include "panel/views/CandidateCardBlock.h"

#include "kit/AssistPanelBulletRow.h"
#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelHeadlineText.h"
#include "kit/PanelLabel.h"
#include "kit/PanelSymbols.h"
#include "kit/PanelVisibility.h"
#include "panel/views/CandidateCardTextSection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirvel {
namespace {

QString qt(const Text& text) { return QString::fromStdString(text.str()); }

constexpr int saveSymbolSize = 12;
// The gap between symbol and text, the bezel and the inner margins on both sides.
constexpr int saveButtonPadding = 30;

}  // namespace

CandidateCardBlock::CandidateCardBlock(const CandidateCardContent& content, bool canSave, bool isSaved,
                                       std::function<void()> onSave, QWidget* parent)
    : QuietInsetFrame(12, 18, parent),
      headline_(new PanelHeadlineText({}, AssistPanelTextTier::display, PanelForeground::primary, this)),
      saveButton_(new QPushButton(this)),
      explanation_(new AssistPanelParagraphText({}, AssistPanelTextTier::body, PanelForeground::primary, 12, this)),
      usage_(new CandidateCardTextSection("Usage", {}, this)),
      tone_(new CandidateCardTextSection("Tone", {}, this)),
      examplesSection_(new QWidget(this)),
      exampleColumn_(new QVBoxLayout) {
    // A small bordered button, its label the state's text beside its symbol.
    QFont buttonFont = panelFont(12, QFont::Medium);
    saveButton_->setFont(buttonFont);
    saveButton_->setIconSize(QSize(saveSymbolSize, saveSymbolSize));
    saveButton_->setCursor(Qt::PointingHandCursor);
    connect(saveButton_, &QPushButton::clicked, this, [onSave = std::move(onSave)] {
        if (onSave) onSave();
    });

    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    header->addWidget(headline_, 1, Qt::AlignTop);
    header->addWidget(saveButton_, 0, Qt::AlignTop);

    auto* examples = new QVBoxLayout(examplesSection_);
    examples->setContentsMargins(0, 0, 0, 0);
    examples->setSpacing(8);
    examples->addWidget(new PanelLabel("Examples", AssistPanelTextTier::meta, PanelForeground::secondary));
    exampleColumn_->setSpacing(6);
    examples->addLayout(exampleColumn_);

    // The frame's padding plus 6 more at the top.
    this->content()->setContentsMargins(this->content()->contentsMargins() + QMargins(0, 6, 0, 0));
    this->content()->setSpacing(20);
    this->content()->addLayout(header);
    this->content()->addWidget(explanation_);
    this->content()->addWidget(usage_);
    this->content()->addWidget(tone_);
    this->content()->addWidget(examplesSection_);
    apply(content, canSave, isSaved);
}

void CandidateCardBlock::apply(const CandidateCardContent& content, bool canSave, bool isSaved) {
    headline_->setText(qt(content.headlinePhrase));
    explanation_->showText(qt(content.explanation));
    usage_->showText(qt(content.usageNote));
    tone_->showText(qt(content.toneRegisterNote));
    showExamples(content.examples);
    showSaveState(canSave, isSaved);
}

void CandidateCardBlock::showSaveState(bool canSave, bool isSaved) {
    isSaved_ = isSaved;
    saveButton_->setText(isSaved ? "Saved" : "Save");
    // As wide as its label, not the style's minimum for text buttons: a small control.
    saveButton_->setFixedWidth(QFontMetrics(saveButton_->font()).horizontalAdvance(saveButton_->text()) +
                               saveSymbolSize + saveButtonPadding);
    saveButton_->setIcon(panelSymbols::buttonIcon(isSaved ? "checkmark.circle.fill" : "bookmark", palette(),
                                                  saveSymbolSize, devicePixelRatioF()));
    // Only the parent's flag disables the button: a saved card can be saved again when allowed.
    saveButton_->setEnabled(canSave);
}

void CandidateCardBlock::showExamples(const std::vector<Text>& examples) {
    setPresent(*examplesSection_, !examples.empty());
    // Rows are kept by position: two equal examples are two rows.
    while (exampleRows_.size() > examples.size()) {
        delete exampleRows_.back();
        exampleRows_.pop_back();
    }
    for (std::size_t index = 0; index < examples.size(); ++index) {
        if (index < exampleRows_.size()) {
            exampleRows_[index]->text().showText(qt(examples[index]));
        } else {
            auto* row = new AssistPanelBulletRow(qt(examples[index]), PanelForeground::secondary, examplesSection_);
            exampleColumn_->addWidget(row);
            exampleRows_.push_back(row);
        }
    }
}

void CandidateCardBlock::changeEvent(QEvent* event) {
    QuietInsetFrame::changeEvent(event);
    // The symbol is tinted from the palette: a theme switch redraws it.
    if (event->type() == QEvent::PaletteChange) showSaveState(saveButton_->isEnabled(), isSaved_);
}

}  // namespace mirvel
