// An answer of the picks service, stored the way a query stores it and then
// read by everything that looks at a stored answer: its completeness, the marks
// of the pick it names, and the four lines an offer adds to the recent file.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "global.h"
#include "keyvaluefile.h"
#include "picksservice.h"

namespace {

QString ScratchFile(const char* name) {
    return QString::fromStdString((tunnex::fuzz::ScratchFolder() / name).string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gleanwise;
    gAnswerFile = ScratchFile("glenox.tmp");
    gMarksFile = ScratchFile("glenoxlg.ini");
    gRecentFile = ScratchFile("glenoxrc.ini");
    const QByteArray answer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ReplaceFile(gAnswerFile, answer);
    ReplaceFile(gMarksFile, QByteArrayLiteral("G1=Disabled\r\nM1=Downloaded"));
    DeleteQuietly(gRecentFile);

    // The program asks these only of a complete answer; the readers must stand
    // any answer, so every one of them reads every input.
    ReadKeyValue(gAnswerFile, QStringLiteral("Finished"));
    ReadKeyValue(gAnswerFile, QStringLiteral("Type"));
    IsPickDisabled();
    IsPickDownloaded();
    RecordOfferInRecentFile(gAnswerFile);
    return 0;
}
