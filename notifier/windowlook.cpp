/*
 * Holds the look shared by every notifier window: palette, fonts, icons and twips conversion. It
 * also holds NotifierWindow, a fixed-size dialog base class. NotifierWindow paints the banner at
 * its top left, centres itself when shown and routes Escape to a chosen cancel button.
 */
#include "windowlook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>

// The banner and icons are built into the notifier's library; a static library
// registers them on first use.
static void loadNotifierResources() {
    // A function-local static is initialised only once, so the resources are registered on the
    // first call alone.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)loaded;
}

namespace gleanwise {
namespace {

// Dark cave stone, warm parchment text and lit bronze, the colours of the banner.
const QColor kStone(34, 28, 40);
const QColor kStoneDeep(20, 16, 24);
const QColor kStoneWell(56, 46, 64);  // boxes to tick and lists, a step lighter than the window
const QColor kStoneLight(64, 54, 70);
const QColor kParchment(239, 226, 196);
const QColor kDimText(150, 138, 122);
const QColor kBronze(128, 78, 30);
const QColor kBronzeDark(70, 40, 18);
const QColor kBronzeLight(236, 186, 96);
const QColor kOutline(16, 12, 20);

// Enabled colours are set first. The Disabled overrides that follow replace them for disabled
// widgets only.
QPalette notifierPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, kStone);
    palette.setColor(QPalette::WindowText, kParchment);
    palette.setColor(QPalette::Base, kStoneWell);
    palette.setColor(QPalette::AlternateBase, kStone);
    palette.setColor(QPalette::Text, kParchment);
    palette.setColor(QPalette::Button, kBronzeDark);
    palette.setColor(QPalette::ButtonText, kParchment);
    palette.setColor(QPalette::BrightText, HeaderYellow());
    palette.setColor(QPalette::Highlight, kBronzeLight);
    palette.setColor(QPalette::HighlightedText, kOutline);
    palette.setColor(QPalette::Light, kBronzeLight);
    palette.setColor(QPalette::Midlight, kBronze);
    palette.setColor(QPalette::Mid, kStoneLight);
    palette.setColor(QPalette::Dark, kOutline);
    palette.setColor(QPalette::Shadow, kOutline);
    palette.setColor(QPalette::ToolTipBase, kStoneDeep);
    // A disabled list or box takes the window's own stone colour instead of the lighter well.
    palette.setColor(QPalette::Disabled, QPalette::Base, kStone);
    palette.setColor(QPalette::ToolTipText, kParchment);
    palette.setColor(QPalette::PlaceholderText, kDimText);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, kDimText);
    palette.setColor(QPalette::Disabled, QPalette::Button, kStoneLight);
    return palette;
}

QIcon programIcon() {
    loadNotifierResources();
    QIcon icon;
    // Adds seven sizes from 16 to 256 px, from which QIcon picks the closest when drawing.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/gleanwise-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace

// Each side goes through Twips, which rounds to the nearest pixel. For example, 240 → 16, and 1560
// → (1560+7)/15 = 104.
QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

// The windows were measured for a narrow 8 pt dialog font: a condensed face
// keeps the captions inside their boxes.
QFont DialogFont() {
    // Starts from the application font, so the family follows the platform; only the size and
    // width are changed.
    QFont font = QApplication::font();
    font.setPointSizeF(8.25);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QFont BoldFont(qreal pointSize) {
    QFont font = DialogFont();
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

QColor HeaderYellow() {
    return QColor(255, 255, 0);
}

void ApplyNotifierLook() {
    // Falls back to the current style when Fusion is not available.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(notifierPalette());
    QApplication::setWindowIcon(programIcon());
}

void SetElidedText(QLabel* label, const QString& text) {
    // The width comes from the label's contents rectangle, so the label must already have its
    // geometry.
    const QString shown =
        label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width());
    label->setText(shown);
    // The tool tip is cleared when the text fits, so a tip from an earlier, longer text does not
    // linger.
    label->setToolTip(shown == text ? QString() : text);
}

QPixmap FitInto(const QPixmap& picture, const QSize& size) {
    // Never enlarges: a picture within both limits is returned unscaled.
    if (picture.width() <= size.width() && picture.height() <= size.height()) return picture;
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The window has a title bar, a system menu and a close box only, with no minimise or maximise
// buttons.
NotifierWindow::NotifierWindow(const char* name, const QString& caption, int widthTwips,
                               int heightTwips, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setWindowIcon(programIcon());
    setPalette(notifierPalette());
    setAutoFillBackground(true);
    setFont(DialogFont());
    // For example, 7485 × 6225 twips gives a fixed size of 499 × 415 px.
    setFixedSize(Twips(widthTwips), Twips(heightTwips));
    setSizeGripEnabled(false);
}

const QPixmap& NotifierWindow::Banner() {
    loadNotifierResources();
    // Loaded once and shared by every window for the life of the program.
    static const QPixmap banner(QStringLiteral(":/banner.gif"));
    return banner;
}

QLabel* NotifierWindow::placeLabel(QWidget* parent, const char* name, QRect twips,
                                   const QString& text) {
    auto* label = place<QLabel>(parent, name, twips);
    // What the picks service sends is shown as it stands, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* NotifierWindow::placeButton(QWidget* parent, const char* name, QRect twips,
                                         const QString& text) {
    return place<QPushButton>(parent, name, twips, text);
}

void NotifierWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Pixel art: scaled without smoothing when the screen is scaled.
    painter.drawPixmap(QRect(0, 0, kBannerWidth, kBannerHeight), Banner());
}

void NotifierWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // screen() can be null, and then the window keeps its position.
    if (const QScreen* screen = this->screen()) {
        // frameGeometry includes the title bar, so the whole frame is centred and not just the
        // contents.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void NotifierWindow::closeEvent(QCloseEvent* event) {
    // The close box always closes the window, without clicking the cancel button.
    event->accept();
}

void NotifierWindow::reject() {
    // Escape arrives here. With no cancel button, or one that is disabled or hidden, Escape does
    // nothing, because QDialog::reject is not called.
    if (cancelButton_ && cancelButton_->isEnabled() && cancelButton_->isVisible())
        cancelButton_->click();
}

}  // namespace gleanwise
