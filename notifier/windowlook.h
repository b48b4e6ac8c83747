#pragma once

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QRect>

class QLabel;
class QPushButton;

namespace gleanwise {

// Window measures are kept in twips, 15 to a pixel at 96 dots per inch.
constexpr int Twips(int twips) {
    return (twips + 7) / 15;
}
QRect TwipsRect(int left, int top, int width, int height);

// The dialog font of every window, and its bold 8.25 pt and 12 pt forms.
QFont DialogFont();
QFont BoldFont(qreal pointSize);

// The look every notifier window shares: a fixed dialog with a close box, centred
// on the screen, dark cave stone with the banner at its top left and the
// program's icon. Escape does what the window's cancel button does; the close
// box only closes the window.
class NotifierWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kBannerWidth = 480;
    static constexpr int kBannerHeight = 94;

    NotifierWindow(const char* name, const QString& caption, int widthTwips, int heightTwips,
                   QWidget* parent);

    // The 480 x 94 picture drawn at the top left of every window.
    static const QPixmap& Banner();

  protected:
    // A child widget named and placed in twips.
    template <typename Widget, typename... Arguments>
    Widget* place(QWidget* parent, const char* name, QRect twips, Arguments&&... arguments) {
        auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(twips);
        return widget;
    }
    QLabel* placeLabel(QWidget* parent, const char* name, QRect twips, const QString& text);
    QPushButton* placeButton(QWidget* parent, const char* name, QRect twips, const QString& text);

    // The button that Escape clicks (when it is enabled).
    void setCancelButton(QPushButton* button) { cancelButton_ = button; }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  public Q_SLOTS:
    void reject() override;

  private:
    QPushButton* cancelButton_ = nullptr;
};

// The yellow of the header lines.
QColor HeaderYellow();

// A one-line label's text, cut with an ellipsis when it is wider than the label;
// the whole text is then its tool tip.
void SetElidedText(QLabel* label, const QString& text);

// The picture, scaled down to fit the size with its shape kept; a picture that
// fits is left as it is.
QPixmap FitInto(const QPixmap& picture, const QSize& size);

// Sets the application-wide style, palette and icon of the notifier's windows,
// so that the dialogs they open (save, progress, warnings) look alike.
void ApplyNotifierLook();

}  // namespace gleanwise
