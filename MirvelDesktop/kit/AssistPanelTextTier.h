#pragma once

namespace mirvel {

// The three text sizes of the assist panel: headlines, answer paragraphs, section titles.
enum class AssistPanelTextTier {
    display,
    body,
    meta,
};

}  // namespace mirvel
