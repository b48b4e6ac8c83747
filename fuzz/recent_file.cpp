// The recent file: the games the recent-games window lists, read from any bytes.
// Whatever the file holds, the list keeps its bound, and every entry has a name
// line of its own in the file.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "keyvaluefile.h"
#include "recentwindow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gleanwise;
    const QString file =
        QString::fromStdString((tunnex::fuzz::ScratchFolder() / "glenoxrc.ini").string());
    ReplaceFile(file,
                QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QList<RecentEntry> entries = LoadRecentList(file);
    if (entries.size() > kMaxRecentEntries) std::abort();
    if (entries.size() > ReadLines(file).size()) std::abort();
    return 0;
}
