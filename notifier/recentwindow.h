#pragma once

#include <QList>
#include <QString>
#include <QTimer>

#include "windowlook.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace gleanwise {

// One game of the recent file.
struct RecentEntry {
    QString name;
    QString description;
    QString address;
    QString viaBrowser;
    QString programId;
};

constexpr int kMaxRecentEntries = 1000;

// The games of the recent file, newest first, the newest 1000 at most. A line
// without "=" ends the list.
QList<RecentEntry> LoadRecentList(const QString& path);

// The games fetched so far; any of them can be taken again.
class frmRecent : public NotifierWindow {
    Q_OBJECT
  public:
    static constexpr int kTimerIntervalMs = 50;

    explicit frmRecent(QWidget* parent = nullptr);

    // Copies the selection into the labels and the download button's state.
    void Timer1Tick();

  private:
    void downloadClicked();

    QList<RecentEntry> entries_;
    QGroupBox* Frame1;
    QListWidget* lstPrograms;
    QGroupBox* Frame2;
    QLabel* lblGameTitle;
    QLabel* lblGameDescription;
    QPushButton* btnDownload;
    QPushButton* btnClose;
    QTimer Timer1;
};

}  // namespace gleanwise
