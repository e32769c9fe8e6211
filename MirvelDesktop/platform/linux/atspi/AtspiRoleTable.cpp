#include "platform/linux/atspi/AtspiRoleTable.h"

namespace mirvel {

namespace {

AxRoleNames named(std::string role, std::optional<std::string> subrole = std::nullopt) {
    return {std::move(role), std::move(subrole)};
}

}  // namespace

// The one table from AT-SPI roles to AX role names:
//
//   ENTRY, EDITBAR, TEXT         AXTextArea with MULTI_LINE, else AXTextField (toolkits mark
//                                their editors MULTI_LINE but not always a field SINGLE_LINE)
//   TERMINAL                     AXTextArea
//   PASSWORD_TEXT                AXTextField / AXSecureTextField
//   COMBO_BOX, AUTOCOMPLETE      AXComboBox
//   DOCUMENT_WEB                 AXWebArea
//   DOCUMENT_FRAME, _TEXT,
//   _EMAIL, _PRESENTATION,
//   _SPREADSHEET                 AXDocument
//   LABEL, STATIC, PARAGRAPH,
//   HEADING, CAPTION,
//   BLOCK_QUOTE, COMMENT,
//   ACCELERATOR_LABEL            AXStaticText
//   LINK                         AXLink
//   LIST, LIST_BOX, TREE,
//   DESCRIPTION_LIST             AXList
//   LIST_ITEM, TREE_ITEM         AXGroup (the row of a list)
//   PANEL, FILLER, SECTION,
//   GROUPING, FORM, ARTICLE,
//   LANDMARK, HEADER, FOOTER,
//   HTML_CONTAINER, EMBEDDED,
//   INTERNAL_FRAME, ROOT_PANE,
//   LAYERED_PANE, GLASS_PANE,
//   OPTION_PANE, PAGE            AXGroup
//   FRAME                        AXWindow / AXStandardWindow
//   DIALOG, FILE_CHOOSER,
//   FONT_CHOOSER, COLOR_CHOOSER  AXWindow / AXDialog
//   ALERT                        AXWindow / AXDialog
//   WINDOW                       AXWindow
//   APPLICATION                  AXApplication
//   SCROLL_PANE, VIEWPORT        AXScrollArea
//   SPLIT_PANE                   AXSplitGroup
//   PUSH_BUTTON, TOGGLE_BUTTON,
//   PUSH_BUTTON_MENU             AXButton
//   CHECK_BOX                    AXCheckBox
//   RADIO_BUTTON                 AXRadioButton
//   MENU, POPUP_MENU             AXMenu
//   MENU_ITEM, CHECK_MENU_ITEM,
//   RADIO_MENU_ITEM,
//   TEAROFF_MENU_ITEM            AXMenuItem
//   MENU_BAR                     AXMenuBar
//   TOOL_BAR                     AXToolbar
//   TABLE, TREE_TABLE            AXTable
//   TABLE_ROW                    AXRow
//   TABLE_CELL                   AXCell
//   IMAGE, ICON                  AXImage
//   PAGE_TAB_LIST                AXTabGroup
//   PAGE_TAB                     AXRadioButton / AXTabButton
//   SLIDER                       AXSlider
//   SPIN_BUTTON                  AXIncrementor
//   PROGRESS_BAR, LEVEL_BAR      AXProgressIndicator
//   SCROLL_BAR                   AXScrollBar
//   SEPARATOR                    AXSplitter
//   any other                    AXUnknown
AxRoleNames axRoleNames(const AtspiRoleFacts& facts) {
    switch (facts.role) {
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_EDITBAR:
    case ATSPI_ROLE_TEXT:
        return named(facts.multiLine ? "AXTextArea" : "AXTextField");
    case ATSPI_ROLE_TERMINAL:
        return named("AXTextArea");
    case ATSPI_ROLE_PASSWORD_TEXT:
        return named("AXTextField", "AXSecureTextField");
    case ATSPI_ROLE_COMBO_BOX:
    case ATSPI_ROLE_AUTOCOMPLETE:
        return named("AXComboBox");
    case ATSPI_ROLE_DOCUMENT_WEB:
        return named("AXWebArea");
    case ATSPI_ROLE_DOCUMENT_FRAME:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_DOCUMENT_EMAIL:
    case ATSPI_ROLE_DOCUMENT_PRESENTATION:
    case ATSPI_ROLE_DOCUMENT_SPREADSHEET:
        return named("AXDocument");
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_CAPTION:
    case ATSPI_ROLE_BLOCK_QUOTE:
    case ATSPI_ROLE_COMMENT:
    case ATSPI_ROLE_ACCELERATOR_LABEL:
        return named("AXStaticText");
    case ATSPI_ROLE_LINK:
        return named("AXLink");
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
    case ATSPI_ROLE_TREE:
    case ATSPI_ROLE_DESCRIPTION_LIST:
        return named("AXList");
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_TREE_ITEM:
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_GROUPING:
    case ATSPI_ROLE_FORM:
    case ATSPI_ROLE_ARTICLE:
    case ATSPI_ROLE_LANDMARK:
    case ATSPI_ROLE_HEADER:
    case ATSPI_ROLE_FOOTER:
    case ATSPI_ROLE_HTML_CONTAINER:
    case ATSPI_ROLE_EMBEDDED:
    case ATSPI_ROLE_INTERNAL_FRAME:
    case ATSPI_ROLE_ROOT_PANE:
    case ATSPI_ROLE_LAYERED_PANE:
    case ATSPI_ROLE_GLASS_PANE:
    case ATSPI_ROLE_OPTION_PANE:
    case ATSPI_ROLE_PAGE:
        return named("AXGroup");
    case ATSPI_ROLE_FRAME:
        return named("AXWindow", "AXStandardWindow");
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_FILE_CHOOSER:
    case ATSPI_ROLE_FONT_CHOOSER:
    case ATSPI_ROLE_COLOR_CHOOSER:
    case ATSPI_ROLE_ALERT:
        return named("AXWindow", "AXDialog");
    case ATSPI_ROLE_WINDOW:
        return named("AXWindow");
    case ATSPI_ROLE_APPLICATION:
        return named("AXApplication");
    case ATSPI_ROLE_SCROLL_PANE:
    case ATSPI_ROLE_VIEWPORT:
        return named("AXScrollArea");
    case ATSPI_ROLE_SPLIT_PANE:
        return named("AXSplitGroup");
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_PUSH_BUTTON_MENU:
        return named("AXButton");
    case ATSPI_ROLE_CHECK_BOX:
        return named("AXCheckBox");
    case ATSPI_ROLE_RADIO_BUTTON:
        return named("AXRadioButton");
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_POPUP_MENU:
        return named("AXMenu");
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_TEAROFF_MENU_ITEM:
        return named("AXMenuItem");
    case ATSPI_ROLE_MENU_BAR:
        return named("AXMenuBar");
    case ATSPI_ROLE_TOOL_BAR:
        return named("AXToolbar");
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_TREE_TABLE:
        return named("AXTable");
    case ATSPI_ROLE_TABLE_ROW:
        return named("AXRow");
    case ATSPI_ROLE_TABLE_CELL:
        return named("AXCell");
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_ICON:
        return named("AXImage");
    case ATSPI_ROLE_PAGE_TAB_LIST:
        return named("AXTabGroup");
    case ATSPI_ROLE_PAGE_TAB:
        return named("AXRadioButton", "AXTabButton");
    case ATSPI_ROLE_SLIDER:
        return named("AXSlider");
    case ATSPI_ROLE_SPIN_BUTTON:
        return named("AXIncrementor");
    case ATSPI_ROLE_PROGRESS_BAR:
    case ATSPI_ROLE_LEVEL_BAR:
        return named("AXProgressIndicator");
    case ATSPI_ROLE_SCROLL_BAR:
        return named("AXScrollBar");
    case ATSPI_ROLE_SEPARATOR:
        return named("AXSplitter");
    default:
        return named("AXUnknown");
    }
}

bool dependsOnLineMode(AtspiRole role) {
    return role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_EDITBAR || role == ATSPI_ROLE_TEXT;
}

bool isBlockRole(AtspiRole role) {
    switch (role) {
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_ARTICLE:
    case ATSPI_ROLE_BLOCK_QUOTE:
    case ATSPI_ROLE_CAPTION:
    case ATSPI_ROLE_COMMENT:
    case ATSPI_ROLE_FOOTNOTE:
    case ATSPI_ROLE_FORM:
    case ATSPI_ROLE_GROUPING:
    case ATSPI_ROLE_HEADER:
    case ATSPI_ROLE_FOOTER:
    case ATSPI_ROLE_LANDMARK:
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_DESCRIPTION_LIST:
    case ATSPI_ROLE_DESCRIPTION_TERM:
    case ATSPI_ROLE_DESCRIPTION_VALUE:
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_TABLE_ROW:
    case ATSPI_ROLE_TABLE_CELL:
    case ATSPI_ROLE_DOCUMENT_FRAME:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_DOCUMENT_WEB:
    case ATSPI_ROLE_DOCUMENT_EMAIL:
        return true;
    default:
        return false;
    }
}

bool isDocumentRole(AtspiRole role) {
    return role == ATSPI_ROLE_DOCUMENT_FRAME || role == ATSPI_ROLE_DOCUMENT_TEXT || role == ATSPI_ROLE_DOCUMENT_WEB ||
           role == ATSPI_ROLE_DOCUMENT_EMAIL;
}

bool holdsAWholeText(AtspiRole role) {
    switch (role) {
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_EDITBAR:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_TERMINAL:
    case ATSPI_ROLE_SPIN_BUTTON:
    case ATSPI_ROLE_COMBO_BOX:
    case ATSPI_ROLE_DOCUMENT_FRAME:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_DOCUMENT_WEB:
    case ATSPI_ROLE_DOCUMENT_EMAIL:
    case ATSPI_ROLE_DOCUMENT_PRESENTATION:
    case ATSPI_ROLE_DOCUMENT_SPREADSHEET:
        return true;
    default:
        return false;
    }
}

bool mayBeginWithAListLabel(AtspiRole role) {
    return role == ATSPI_ROLE_PARAGRAPH || role == ATSPI_ROLE_HEADING || role == ATSPI_ROLE_LIST_ITEM;
}

std::optional<bool> axEditable(bool editableState, bool readOnlyState) {
    if (readOnlyState) return false;
    if (editableState) return true;
    return std::nullopt;
}

}  // namespace mirvel
