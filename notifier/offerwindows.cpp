/*
 * Builds the two windows that present the stored pick, an offer of a program and a message, plus
 * the text helpers for its size, price and header. Both windows read every field from the answer
 * file through answerValue, either when built or when a button is clicked, so what a button acts
 * on is what the file holds at that moment. Taking an offer passes the address to StartDownload
 * and hides the window until the download reports back. Refusing appends a Disabled mark first and
 * deletes the answer and picture only after that. The count of "Tell me later" clicks lives in the
 * settings under TEMP/TMLRealised and, when Misc/ForgetAfterThree is "1", disables that button
 * once it reaches 2.
 */
#include "offerwindows.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "download.h"
#include "global.h"
#include "keyvaluefile.h"
#include "picksservice.h"
#include "recentwindow.h"
#include "settingswindow.h"

namespace gleanwise {
namespace {

QString answerValue(const char* key) {
    return ReadKeyValue(gAnswerFile, QLatin1String(key));
}

// A whole number of kilobytes; sizes beyond any real file count as no number.
bool readKilobytes(const QString& text, qint64& kilobytes) {
    // At most 15 digits, so an accepted value times 25 in hundredthsOfMegabytes stays far inside
    // qint64; a 16-digit size fails here and MegabyteText treats it as 0.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]{1,15}$"));
    if (!wholeNumber.match(text.trimmed()).hasMatch()) return false;
    // The text is trimmed again because the match was made on the trimmed text; toLongLong accepts
    // the sign that the pattern allows.
    kilobytes = text.trimmed().toLongLong();
    return true;
}

// Kilobytes / 1024 in hundredths, halves to the even hundredth: exact, with no
// floating point between the number and its text.
qint64 hundredthsOfMegabytes(qint64 kilobytes) {
    // Example: 1500 kB gives scaled 37500 and quotient 146, remainder 124, twice 248 < 256, so 146
    // (1.46 MB). A tie: 384 kB gives scaled 9600, quotient 37, remainder 128, twice 256 with 37
    // odd, so 38 (0.375 becomes 0.38). 128 kB gives quotient 12 with a tie, which is even and
    // stays 12.
    const qint64 scaled = kilobytes * 25;  // kilobytes * 100 / 1024 = kilobytes * 25 / 256
    qint64 quotient = scaled / 256;
    const qint64 twiceRemainder = 2 * (scaled % 256);
    if (twiceRemainder > 256 || (twiceRemainder == 256 && quotient % 2 != 0)) ++quotient;
    return quotient;
}

// A missing value reads as "0", and text that toInt cannot read also gives 0.
int storedNumber(const QString& section, const QString& key) {
    return Settings().value(section, key, QStringLiteral("0")).trimmed().toInt();
}

bool forgetAfterThree() {
    // Only the exact text "1" turns the rule on; "true" or " 1" leave it off.
    return Settings().value(QStringLiteral("Misc"), QStringLiteral("ForgetAfterThree")) == u"1";
}

int tellMeLaterCount() {
    return storedNumber(QStringLiteral("TEMP"), QStringLiteral("TMLRealised"));
}

// The window's header line: yellow, bold 12 pt.
void makeHeader(QLabel* label) {
    label->setFont(BoldFont(12));
    QPalette yellow = label->palette();
    yellow.setColor(QPalette::WindowText, HeaderYellow());
    label->setPalette(yellow);
}

// The default button, in the bold face of the offer windows.
void makeDefaultButton(QPushButton* button) {
    button->setFont(BoldFont(8.25));
    button->setDefault(true);
}

// A refusal is stored before the answer goes: when the mark cannot be written
// (a full disk), the answer stays and the user is told.
bool refuse(const QString& identifier) {
    // With an empty identifier no mark is tried and the files are deleted anyway. When the mark
    // fails, both files stay and false is returned.
    if (!identifier.isEmpty() && !MarkPick(identifier, QStringLiteral("Disabled"))) {
        ShowWarning(QStringLiteral("Gleanwise could not store your choice in %1 (the disk may be "
                                   "full), so it will offer this again.")
                        .arg(gMarksFile));
        return false;
    }
    // With the answer and picture gone, the refused pick has nothing left to show.
    DeleteQuietly(gAnswerFile);
    DeleteQuietly(gPictureFile);
    return true;
}

// Hides the window while its offer is being taken; a download that does not
// finish brings it back, with the offer still stored.
void takeOffer(NotifierWindow* window, const QString& address, const QString& viaBrowser,
               const QString& identifier) {
    // The callback can run after the window has been destroyed; the QPointer is then null, so show
    // is only called on a live window.
    const QPointer<NotifierWindow> guarded(window);
    const bool started =
        StartDownload(address, viaBrowser, identifier, true, [guarded](bool saved) {
            if (guarded && !saved) guarded->show();
        });
    // When StartDownload reports no start, the window stays visible with its offer.
    if (started) window->hide();
}

void connectRecentAndSettings(QWidget* window, QPushButton* recent, QPushButton* settings) {
    QObject::connect(recent, &QPushButton::clicked, window, &OpenRecentGames);
    QObject::connect(settings, &QPushButton::clicked, window, &OpenSettings);
}

}  // namespace

QString MegabyteText(const QString& sizeInKilobytes) {
    qint64 kilobytes = 0;
    // Text that is not a whole number counts as 0 kB.
    if (!readKilobytes(sizeInKilobytes, kilobytes)) kilobytes = 0;
    // The magnitude is rounded, and a minus is written only when something nonzero remains: "-1"
    // gives " 0" and "-1500" gives "-1.46".
    const qint64 hundredths = hundredthsOfMegabytes(kilobytes < 0 ? -kilobytes : kilobytes);
    QString text = (kilobytes < 0 && hundredths != 0) ? QStringLiteral("-") : QStringLiteral(" ");
    const qint64 whole = hundredths / 100;
    const qint64 fraction = hundredths % 100;
    // The whole part is written only when it is nonzero or there is no fraction: 512 kB gives
    // hundredths 50, so " .5", and 0 kB gives " 0".
    if (whole != 0 || fraction == 0) text += QString::number(whole);
    if (fraction != 0) {
        QString decimals = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        // Only one trailing zero can exist because the fraction is nonzero; a fraction of 5 stays
        // "05".
        if (decimals.endsWith(u'0')) decimals.chop(1);
        text += u'.' + decimals;
    }
    return text;
}

QString SizeText(const QString& sizeInKilobytes) {
    // The kilobyte text is shown as given, unchecked: "abc" gives "File size: abc kB ( 0 MB)".
    return QStringLiteral("File size: ") + sizeInKilobytes + QStringLiteral(" kB (") +
           MegabyteText(sizeInKilobytes) + QStringLiteral(" MB)");
}

QString PriceText(const QString& pricing, const QString& price) {
    // Case matters: "Share" shows nothing. An empty price leaves just "Price: Free to try".
    if (pricing == u"share") {
        QString text = QStringLiteral("Price: Free to try");
        if (!price.isEmpty())
            text += QStringLiteral(", $") + price + QStringLiteral(" for full version");
        return text;
    }
    if (pricing == u"free") return QStringLiteral("Freeware");
    return {};
}

QString OfferHeader(const QString& category) {
    bool isNumber = false;
    // "150" and "199.5" make a game header; "200", an empty category or "abc" make a program
    // header.
    const double code = category.trimmed().toDouble(&isNumber);
    if (isNumber && code < 200) return QStringLiteral("Gleanwise found a new game for you!");
    return QStringLiteral("Gleanwise found a new program for you!");
}

// Modal for the whole program but no child of the offer: some window managers
// (matchbox) keep handing the focus back to a parent window that its modal
// child blocks, and Qt hands it on to the child again, for ever: the child
// stays unpainted and a processor core busy.
void OpenRecentGames() {
    frmRecent recent;
    recent.exec();
}

void OpenSettings() {
    frmSettings settings;
    settings.exec();
}

frmDownloadInfo::frmDownloadInfo(QWidget* parent)
    : NotifierWindow("frmDownloadInfo", QStringLiteral(" Gleanwise - New game found"), 7860, 5415,
                     parent) {
    Download = placeButton(this, "Download", TwipsRect(3720, 4680, 1575, 615),
                           QStringLiteral("&Download now"));
    Never =
        placeButton(this, "Never", TwipsRect(5400, 4680, 1095, 615), QStringLiteral("&Forget it"));
    Later = placeButton(this, "Later", TwipsRect(6600, 4680, 1095, 615),
                        QStringLiteral("&Tell me later"));
    btnRecent = placeButton(this, "btnRecent", TwipsRect(6240, 1200, 1455, 375),
                            QStringLiteral("&Recent games..."));
    btnSettings = placeButton(this, "btnSettings", TwipsRect(6240, 1560, 1455, 375),
                              QStringLiteral("&Settings..."));
    lblHeader = placeLabel(this, "lblHeader", TwipsRect(240, 1560, 5895, 375),
                           QStringLiteral("Gleanwise found a new game for you!"));
    Frame1 = place<QGroupBox>(this, "Frame1", TwipsRect(240, 1920, 3255, 2655));
    ProgramPicture = place<QLabel>(Frame1, "ProgramPicture", TwipsRect(120, 240, 3010, 2295));
    ProgramName = placeLabel(this, "ProgramName", TwipsRect(3720, 2040, 3975, 255),
                             QStringLiteral("Program"));
    ProgramDescription =
        placeLabel(this, "ProgramDescription", TwipsRect(3720, 2400, 3975, 2175), QString());
    ProgramSize = placeLabel(this, "ProgramSize", TwipsRect(240, 4800, 3255, 255), QString());
    ProgramPrice = placeLabel(this, "ProgramPrice", TwipsRect(240, 5040, 3255, 255), QString());

    makeHeader(lblHeader);
    ProgramName->setFont(BoldFont(12));
    makeDefaultButton(Download);
    ProgramDescription->setWordWrap(true);
    ProgramPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ProgramPicture->setAccessibleName(QStringLiteral("Picture of the program"));
    setCancelButton(Later);

    connect(Download, &QPushButton::clicked, this, &frmDownloadInfo::downloadClicked);
    connect(Never, &QPushButton::clicked, this, &frmDownloadInfo::neverClicked);
    connect(Later, &QPushButton::clicked, this, &frmDownloadInfo::laterClicked);
    connectRecentAndSettings(this, btnRecent, btnSettings);
    // load runs only after every control exists; focus goes to Download after the texts are set.
    load();
    Download->setFocus();
}

void frmDownloadInfo::load() {
    const QPixmap picture(gPictureFile);
    // A missing or unreadable picture file leaves the frame empty.
    if (!picture.isNull()) ProgramPicture->setPixmap(FitInto(picture, ProgramPicture->size()));
    SetElidedText(ProgramName, answerValue("ProgramName"));
    ProgramDescription->setText(answerValue("Description"));
    SetElidedText(ProgramSize, SizeText(answerValue("Size")));
    SetElidedText(ProgramPrice, PriceText(answerValue("Pricing"), answerValue("Price")));
    lblHeader->setText(OfferHeader(answerValue("Category")));
    // With the rule on and two earlier clicks stored, only Download and Forget it remain. With the
    // rule off, laterClicked stores 0, so this never disables.
    if (forgetAfterThree() && tellMeLaterCount() >= 2) Later->setEnabled(false);
}

void frmDownloadInfo::downloadClicked() {
    // The address, ViaBrowser flag and ProgramID come from the answer file at click time, not from
    // the labels.
    takeOffer(this, answerValue("URL"), answerValue("ViaBrowser"), answerValue("ProgramID"));
}

void frmDownloadInfo::neverClicked() {
    // The window closes whatever refuse returns; after a failed mark the warning has been shown
    // and the answer file stays.
    refuse(answerValue("ProgramID"));
    close();
}

void frmDownloadInfo::laterClicked() {
    // With ForgetAfterThree on, each click adds one to the stored count (0, 1, 2); with it off the
    // count is written back as 0.
    const QString count =
        forgetAfterThree() ? QString::number(tellMeLaterCount() + 1) : QStringLiteral("0");
    // The answer file is left alone, so the same pick stays stored.
    Settings().setValue(QStringLiteral("TEMP"), QStringLiteral("TMLRealised"), count);
    close();
}

frmMessageInfo::frmMessageInfo(QWidget* parent)
    : NotifierWindow("frmMessageInfo", QStringLiteral(" Gleanwise - New message for you"), 7860,
                     5100, parent) {
    // A message has no "Forget it" button; its Cancel button refuses, as laterClicked shows.
    Download = placeButton(this, "Download", TwipsRect(240, 4320, 5775, 615),
                           QStringLiteral("&Tell me more (go to web page)..."));
    Later = placeButton(this, "Later", TwipsRect(6120, 4320, 1575, 615), QStringLiteral("&Cancel"));
    btnRecent = placeButton(this, "btnRecent", TwipsRect(6240, 1200, 1455, 375),
                            QStringLiteral("&Recent games..."));
    btnSettings = placeButton(this, "btnSettings", TwipsRect(6240, 1560, 1455, 375),
                              QStringLiteral("&Settings..."));
    Label1 = placeLabel(this, "Label1", TwipsRect(240, 1560, 5895, 375),
                        QStringLiteral("Gleanwise found a new message for you:"));
    ProgramDescription =
        placeLabel(this, "ProgramDescription", TwipsRect(240, 2040, 7455, 2055), QString());

    makeHeader(Label1);
    makeDefaultButton(Download);
    ProgramDescription->setWordWrap(true);
    setCancelButton(Later);

    connect(Download, &QPushButton::clicked, this, &frmMessageInfo::downloadClicked);
    connect(Later, &QPushButton::clicked, this, &frmMessageInfo::laterClicked);
    connectRecentAndSettings(this, btnRecent, btnSettings);
    // The text is set once here; unlike the offer, the message has no load step or picture.
    ProgramDescription->setText(answerValue("Text"));
    Download->setFocus();
}

void frmMessageInfo::downloadClicked() {
    // A message always goes with ViaBrowser "1", while an offer takes that flag from its answer.
    takeOffer(this, answerValue("URL"), QStringLiteral("1"), answerValue("MessageID"));
}

// The message's picture goes with it: it belongs to no offer to come.
void frmMessageInfo::laterClicked() {
    refuse(answerValue("MessageID"));
    close();
}

}  // namespace gleanwise
