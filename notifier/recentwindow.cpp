/*
 * Reads the recent file into a list of games and shows their names in a list box. Row i of the
 * list box is always entries_[i], since both are filled in the same order and never reordered. A
 * 50 ms timer copies the selected game into the title and description labels and enables Download
 * only while a row is selected. Download hands the selected game's address, browser flag and
 * program id to StartDownload.
 */
#include "recentwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "download.h"
#include "global.h"
#include "keyvaluefile.h"

namespace gleanwise {

// Reads key=value lines in file order. Each key ending in "_Name" opens a new entry, and later
// "_Description", "_URL" and "_ViaBrowser" keys fill the entry opened last. Keys with any other
// ending are skipped.
QList<RecentEntry> LoadRecentList(const QString& path) {
    QList<RecentEntry> entries;
    for (const QString& line : ReadLines(path)) {
        const qsizetype equals = line.indexOf(u'=');
        // The first line without '=' stops the reading, and every line after it is ignored; an
        // empty line counts as such a line.
        if (equals < 0) break;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key.endsWith(QLatin1String("_Name"))) {
            // Keeps the count at 1000: when a name arrives with 1000 entries already held, the
            // oldest one read is dropped first.
            if (entries.size() == kMaxRecentEntries) entries.removeFirst();
            // chopped(5) strips the five letters of "_Name", so a key "abc_Name" gives the program
            // id UnescapeKey("abc"). The name comes from the value.
            entries.append(RecentEntry{value, {}, {}, {}, UnescapeKey(key.chopped(5))});
        } else if (entries.isEmpty()) {
            continue;  // details before the first name belong to no game
        } else if (key.endsWith(QLatin1String("_Description"))) {
            // A repeated detail key for the same game overwrites the earlier value.
            entries.last().description = value;
        } else if (key.endsWith(QLatin1String("_URL"))) {
            entries.last().address = value;
        } else if (key.endsWith(QLatin1String("_ViaBrowser"))) {
            entries.last().viaBrowser = value;
        }
    }
    // Reverses the list, so the name read last from the file comes first.
    std::reverse(entries.begin(), entries.end());
    return entries;
}

frmRecent::frmRecent(QWidget* parent)
    : NotifierWindow("frmRecent", QStringLiteral("Recent games"), 7485, 6225, parent) {
    Frame1 = place<QGroupBox>(this, "Frame1", TwipsRect(240, 1560, 3375, 4455),
                              QStringLiteral("Recently viewed games: "));
    lstPrograms = place<QListWidget>(Frame1, "lstPrograms", TwipsRect(240, 360, 2895, 3960));
    Frame2 = place<QGroupBox>(this, "Frame2", TwipsRect(3720, 1560, 3615, 3975),
                              QStringLiteral("Game information: "));
    lblGameTitle = placeLabel(Frame2, "lblGameTitle", TwipsRect(240, 360, 3135, 255), QString());
    lblGameDescription =
        placeLabel(Frame2, "lblGameDescription", TwipsRect(240, 720, 3255, 2535), QString());
    btnDownload = placeButton(Frame2, "btnDownload", TwipsRect(120, 3360, 3375, 495),
                              QStringLiteral("&Download now"));
    btnClose =
        placeButton(this, "btnClose", TwipsRect(5760, 5640, 1575, 375), QStringLiteral("&Close"));

    lblGameTitle->setFont(BoldFont(8.25));
    btnDownload->setFont(BoldFont(8.25));
    lblGameDescription->setWordWrap(true);
    lstPrograms->setAccessibleName(QStringLiteral("Recently viewed games"));
    btnDownload->setEnabled(false);
    setCancelButton(btnClose);

    connect(btnDownload, &QPushButton::clicked, this, &frmRecent::downloadClicked);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    Timer1.setInterval(kTimerIntervalMs);
    connect(&Timer1, &QTimer::timeout, this, &frmRecent::Timer1Tick);

    // Long names end in an ellipsis, the whole name in the tool tip.
    lstPrograms->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The room left for the text: the list's inner width, less one scroll bar's width and an 8 px
    // margin. The margin keeps an elided name clear of a vertical scroll bar if one appears.
    const int nameWidth = lstPrograms->contentsRect().width() -
                          lstPrograms->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 8;
    entries_ = LoadRecentList(gRecentFile);
    for (const RecentEntry& entry : entries_) {
        auto* item = new QListWidgetItem(
            lstPrograms->fontMetrics().elidedText(entry.name, Qt::ElideRight, nameWidth),
            lstPrograms);
        // A tool tip is set only when eliding changed the text.
        if (item->text() != entry.name) item->setToolTip(entry.name);
    }
    Timer1.start();
    lstPrograms->setFocus();
}

void frmRecent::Timer1Tick() {
    const int row = lstPrograms->currentRow();
    // A row counts only when it is in range and its item is actually selected. The current row can
    // stay set after the selection has been cleared.
    const bool selected = row >= 0 && row < entries_.size() && lstPrograms->item(row)->isSelected();
    btnDownload->setEnabled(selected);
    if (!selected) return;
    SetElidedText(lblGameTitle, entries_[row].name);
    lblGameDescription->setText(entries_[row].description);
}

void frmRecent::downloadClicked() {
    const int row = lstPrograms->currentRow();
    // Guards against no current row, for example when the list is empty.
    if (row < 0 || row >= entries_.size()) return;
    const RecentEntry& entry = entries_[row];
    StartDownload(entry.address, entry.viaBrowser, entry.programId, false);
}

}  // namespace gleanwise
