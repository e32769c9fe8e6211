/*
 * Draws a combo box entirely by itself and fills it from a plan. applyEntries replaces the
 * entries, selection, width and title mode in one silent step, then asks for a repaint; paintEvent
 * reads that state back and layers hover fill, focus ring, chevrons and title. The popup list and
 * the choosing of entries remain QComboBox's work.
 */
#include "settingswindow/SettingsMenu.h"

#include "kit/PanelColors.h"
#include "settingswindow/SettingsFonts.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

namespace mirvel {
namespace {

constexpr int arrowWidth = 14;
constexpr int horizontalPadding = 6;
constexpr int controlHeight = 24;

// The up-and-down chevrons of a pop-up list, centred in `area`.
void drawChevrons(QPainter& painter, const QRectF& area, const QColor& colour) {
    const QPointF centre = area.center();
    // Each chevron is 3 high and starts 1.5 from the centre, so the pair spans 9 from tip to tip.
    constexpr double halfWidth = 3.0, height = 3.0, gap = 1.5;
    QPainterPath path;
    path.moveTo(centre.x() - halfWidth, centre.y() - gap);
    path.lineTo(centre.x(), centre.y() - gap - height);
    path.lineTo(centre.x() + halfWidth, centre.y() - gap);
    path.moveTo(centre.x() - halfWidth, centre.y() + gap);
    path.lineTo(centre.x(), centre.y() + gap + height);
    path.lineTo(centre.x() + halfWidth, centre.y() + gap);
    QPen pen(colour, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

}  // namespace

SettingsMenu::SettingsMenu(QWidget* parent) : QComboBox(parent) {
    setFont(settingsFont(SettingsTextStyle::body));
    // A click does not take the focus, so the focus ring appears when the user tabs to the menu.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the hover fill in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString SettingsMenu::shownTitle() const {
    return showsSelectionTitle_ && currentIndex() >= 0 ? currentText() : QString();
}

QSize SettingsMenu::sizeHint() const {
    // The width is the one applyEntries fixed; until a plan has been applied, minimumWidth() is 0
    // unless set elsewhere.
    return {minimumWidth(), controlHeight};
}

QSize SettingsMenu::minimumSizeHint() const {
    return sizeHint();
}

void SettingsMenu::applyEntries(const std::vector<std::string>& titles, int selectedIndex, int width,
                                bool showsSelectionTitle, bool isEnabled) {
    // Clearing and refilling move the current index, and listeners must not take those changes for
    // a choice.
    const QSignalBlocker blocker(this);
    clear();
    for (const auto& title : titles) addItem(QString::fromStdString(title));
    // Has to follow the loop, since adding to an empty combo box selects its first entry; -1 then
    // leaves nothing selected.
    setCurrentIndex(selectedIndex);
    setFixedWidth(width);
    showsSelectionTitle_ = showsSelectionTitle;
    setEnabled(isEnabled);
    update();
}

void SettingsMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(disabledOpacity);
    // The Active group keeps the text colour the same in a disabled or inactive window, so the
    // opacity alone dims the control.
    const QColor text = palette().color(QPalette::Active, QPalette::Text);

    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // While the list is open the pointer is usually over the popup, so its visibility keeps the
    // fill on.
    if (isEnabled() && (underMouse() || view()->isVisible())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(panelColors::withOpacity(text, 0.08));
        painter.drawRoundedRect(area, 5, 5);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring's line runs 1 inside the edge; half its 1.5 stroke reaches outwards, leaving
        // 0.25 before it would be cut off.
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }

    const QRectF arrowArea(area.right() - arrowWidth - horizontalPadding / 2.0, area.top(), arrowWidth, area.height());
    if (!showsSelectionTitle_) {
        drawChevrons(painter, area, text);
        return;
    }
    drawChevrons(painter, arrowArea, text);
    const QString title = shownTitle();
    if (title.isEmpty()) return;
    // At a width of 188 the arrow area starts at 170.5 and the title runs from 6.5 to 168.5, which
    // is 162 wide and leaves a gap of 2. Longer titles are elided to that width.
    const QRectF titleArea(area.left() + horizontalPadding, area.top(), arrowArea.left() - area.left() - horizontalPadding - 2,
                           area.height());
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(titleArea, Qt::AlignRight | Qt::AlignVCenter,
                     fontMetrics().elidedText(title, Qt::ElideRight, static_cast<int>(titleArea.width())));
}

}  // namespace mirvel
