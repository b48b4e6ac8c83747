#pragma once

#include <QString>

#include "windowlook.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace gleanwise {

// "File size: 1500 kB ( 1.46 MB)": the megabytes with two decimals at most,
// halves to the even digit, a blank in the sign's place and no zero before the
// point. A size that is missing or not a whole number counts as 0 megabytes.
QString SizeText(const QString& sizeInKilobytes);
QString MegabyteText(const QString& sizeInKilobytes);

// The price line: "share" (lower case only) is free to try, "free" freeware,
// anything else shows nothing.
QString PriceText(const QString& pricing, const QString& price);

// The offer's header: games (categories below 200) and everything else.
QString OfferHeader(const QString& category);

// The offer of a new program, filled from the stored answer and picture.
class frmDownloadInfo : public NotifierWindow {
    Q_OBJECT
  public:
    explicit frmDownloadInfo(QWidget* parent = nullptr);

  private:
    void load();
    void downloadClicked();
    void neverClicked();
    void laterClicked();

    QPushButton* btnRecent;
    QPushButton* btnSettings;
    QLabel* lblHeader;
    QGroupBox* Frame1;
    QLabel* ProgramPicture;
    QLabel* ProgramName;
    QLabel* ProgramDescription;
    QLabel* ProgramSize;
    QLabel* ProgramPrice;
    QPushButton* Download;
    QPushButton* Never;
    QPushButton* Later;
};

// A message of the picks service, filled from the stored answer.
class frmMessageInfo : public NotifierWindow {
    Q_OBJECT
  public:
    explicit frmMessageInfo(QWidget* parent = nullptr);

  private:
    void downloadClicked();
    void laterClicked();

    QPushButton* btnRecent;
    QPushButton* btnSettings;
    QLabel* Label1;
    QLabel* ProgramDescription;
    QPushButton* Download;
    QPushButton* Later;
};

// The recent-games and settings windows, opened from an offer or message; the
// offer or message waits until they are closed.
void OpenRecentGames();
void OpenSettings();

}  // namespace gleanwise
