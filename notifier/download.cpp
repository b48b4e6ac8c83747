/*
 * Takes an offer by opening its address in the browser or by saving its file, and ends the program
 * once nothing is left open. A FileDownload owns itself: DownloadFile creates it, begin() opens a
 * new partial file and starts the request, reply signals feed writeArrived and showProgress, and
 * finish() renames or removes the partial file, reports, and deletes the object later.
 * activeDownloads and the visible windows together decide whether the program may end, and
 * EndIfNoWindowLeft folds repeated requests into one deferred check. recordTaken runs only once a
 * page has opened or a file is saved whole.
 */
#include "download.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <cstdio>

#include "global.h"
#include "hooks.h"
#include "keyvaluefile.h"
#include "picksservice.h"

namespace gleanwise {
namespace {

// Raised only when begin() succeeds and lowered once in finish(), so WindowOrDownloadOpen keeps
// the program alive for the whole transfer.
int activeDownloads = 0;
// True while an end check is queued; later calls in the same event-loop turn add nothing.
bool endCheckPending = false;

// The partial file is made new, beside the target: never through a link and
// never over a file that is already there (a transfer cut off by a kill leaves
// its own, so the next one takes the next free name).
int createPartialFile(const QString& target, QString& partialPath) {
    // Tries up to 100 names, "x.part", then "x.2.part" through "x.100.part", and answers -1 when
    // all of them exist. O_EXCL makes an existing name fail with EEXIST, and O_NOFOLLOW refuses a
    // link as the last part of the path.
    for (int n = 1; n <= 100; ++n) {
        partialPath = n == 1 ? target + QStringLiteral(".part")
                             : QStringLiteral("%1.%2.part").arg(target).arg(n);
        const int descriptor = ::open(QFile::encodeName(partialPath).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Any error other than EEXIST, such as a denied permission, ends the search at once; on
        // success partialPath holds the name that was created.
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

// Redirect errors are checked first, then the HTTP status, then connection errors. For example,
// 410 gives "does not have the file", 503 gives "error 503", and a timeout with no status (0)
// gives "the connection stopped".
QString httpFailure(const QNetworkReply& reply) {
    if (reply.error() == QNetworkReply::InsecureRedirectError ||
        reply.error() == QNetworkReply::ProtocolUnknownError)
        return QStringLiteral("the server sent it on to an address that is not allowed");
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 404 || status == 410) return QStringLiteral("the server does not have the file");
    if (status >= 300) return QStringLiteral("the server answered with error %1").arg(status);
    if (reply.error() == QNetworkReply::OperationCanceledError ||
        reply.error() == QNetworkReply::TimeoutError)
        return QStringLiteral("the connection stopped");
    return QStringLiteral("the connection failed");
}

// One file on its way to disk: written to "<name>.part" and renamed when complete,
// so a broken or cancelled transfer never leaves a file that looks whole.
class FileDownload : public QObject {
  public:
    FileDownload(const QUrl& address, const QString& target, DownloadEnded ended)
        : address_(address), target_(target), ended_(std::move(ended)) {
        auto* label = new QLabel;
        label->setTextFormat(Qt::PlainText);  // the name comes from the service
        progress_.setLabel(label);
        progress_.setWindowTitle(QStringLiteral("Gleanwise"));
        progress_.setLabelText(
            QStringLiteral("Downloading %1...").arg(QFileInfo(target).fileName()));
        progress_.setCancelButtonText(QStringLiteral("&Cancel"));
        // With both turned off, the dialog neither resets nor hides when the value reaches the
        // maximum; only finish() hides it.
        progress_.setAutoClose(false);
        progress_.setAutoReset(false);
        progress_.setMinimumDuration(0);
        // A 0..0 range shows a busy indicator until showProgress learns the size.
        progress_.setRange(0, 0);
    }

    // On false, nothing has been connected and the caller deletes the object. QFile takes the
    // descriptor with AutoCloseHandle, so closing partial_ closes it as well.
    bool begin() {
        const int descriptor = createPartialFile(target_, partialPath_);
        if (descriptor < 0 ||
            !partial_.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            // A failed QFile::open has not taken the descriptor, so it is closed here.
            if (descriptor >= 0) ::close(descriptor);
            ShowWarning(QStringLiteral("Gleanwise cannot write the file %1.").arg(target_));
            return false;
        }
        // manager_ is a member, so the reply it makes lives as long as this object.
        reply_ = manager_.get(WebRequest(address_));
        connect(reply_, &QNetworkReply::readyRead, this, &FileDownload::writeArrived);
        connect(reply_, &QNetworkReply::downloadProgress, this, &FileDownload::showProgress);
        connect(reply_, &QNetworkReply::finished, this, &FileDownload::finish);
        connect(&progress_, &QProgressDialog::canceled, this, &FileDownload::cancel);
        ++activeDownloads;
        progress_.show();
        return true;
    }

  private:
    // Also called from finish() to drain what is left. abort() closes the reply, so a read after
    // an abort is skipped.
    void writeArrived() {
        if (!reply_->isOpen()) return;
        const QByteArray piece = reply_->readAll();
        // Flushed at once, so that a full disk stops the transfer early.
        if (partial_.write(piece) != piece.size() || !partial_.flush()) {
            // Set before abort(), so that finish() reports a disk problem rather than the
            // cancelled connection.
            writeFailed_ = true;
            reply_->abort();
        }
    }

    // A total of zero or less means the size is unknown, and the busy indicator stays. Above 1
    // GiB, both values count in KiB so they fit an int: a total of 3 GiB (3221225472) becomes
    // 3145728.
    void showProgress(qint64 received, qint64 total) {
        if (total <= 0) return;
        const int scale = total > (1 << 30) ? 1024 : 1;
        progress_.setRange(0, static_cast<int>(total / scale));
        progress_.setValue(static_cast<int>(received / scale));
    }

    // cancelled_ makes finish() skip the warning, because the user chose this; abort() then leads
    // to finished.
    void cancel() {
        cancelled_ = true;
        reply_->abort();
    }

    // Any 2xx status counts, so a 204 with no body saves an empty file.
    bool transferComplete() const {
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return !cancelled_ && !writeFailed_ && reply_->error() == QNetworkReply::NoError &&
               status >= 200 && status < 300;
    }

    // The order matters: the remaining data is written before the file is closed, and the counter
    // drops before ended_ and the end check run. deleteLater is used because this runs inside a
    // signal of reply_.
    void finish() {
        writeArrived();
        partial_.close();
        bool saved = transferComplete();
        QString failure = saved ? QString() : httpFailure(*reply_);
        // This replaces httpFailure's text, which would otherwise read "the connection stopped"
        // because of the abort in writeArrived.
        if (writeFailed_)
            failure = QStringLiteral("it could not be written to %1 (the disk may be full)")
                          .arg(QFileInfo(target_).absolutePath());
        // rename() replaces a file of the same name (the one the user chose) in one step.
        if (saved && std::rename(QFile::encodeName(partialPath_).constData(),
                                 QFile::encodeName(target_).constData()) != 0) {
            saved = false;
            failure = QStringLiteral("it could not be saved as %1").arg(target_);
        }
        // This also covers a failed rename, so no partial file is left next to the target.
        if (!saved) QFile::remove(partialPath_);
        progress_.hide();
        --activeDownloads;
        if (!saved && !cancelled_)
            ShowWarning(QStringLiteral("The download of %1 did not finish: %2.")
                            .arg(QFileInfo(target_).fileName(), failure));
        if (ended_) ended_(saved);
        reply_->deleteLater();
        deleteLater();
        // The queued check sees the hidden dialog and the lowered count; a warning box shown above
        // keeps the program running until it closes.
        EndIfNoWindowLeft();
    }

    QUrl address_;
    QString target_;
    QString partialPath_;
    DownloadEnded ended_;
    QFile partial_;
    QNetworkAccessManager manager_;
    QNetworkReply* reply_ = nullptr;
    QProgressDialog progress_;
    bool cancelled_ = false;
    bool writeFailed_ = false;
};

bool anyWindowVisible() {
    // Without a QApplication there are no widgets, so no window counts as visible.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows)
        if (window->isVisible()) return true;
    return false;
}

QString downloadsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Falls back to the home folder when the system names no download folder.
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}  // namespace

// Rejects file, ftp and other schemes, and any address with no host.
bool IsAllowedDownloadAddress(const QUrl& address) {
    return address.isValid() && !address.host().isEmpty() &&
           (address.scheme() == u"http" || address.scheme() == u"https");
}

QString SuggestedFileName(const QUrl& address) {
    const QString name = QFileInfo(address.path(QUrl::FullyDecoded)).fileName();
    if (name.isEmpty() || name == u"." || name == u"..") return QStringLiteral("download");
    return name;
}

bool OpenInBrowser(const QUrl& address) {
    return QDesktopServices::openUrl(address);
}

bool DownloadFile(const QUrl& address, DownloadEnded ended) {
    const QString target =
        hooks().chooseSaveFile(downloadsFolder() + u'/' + SuggestedFileName(address));
    // An empty path means the user declined the save dialog.
    if (target.isEmpty()) return false;
    auto* download = new FileDownload(address, target, std::move(ended));
    if (download->begin()) return true;
    // begin() has already warned the user, and nothing is connected to the object yet.
    delete download;
    return false;
}

void ShowWarning(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Gleanwise"), text);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box deletes itself when closed, and closing it runs the end check, so the last warning
    // closed ends the program.
    QObject::connect(box, &QMessageBox::finished, [] { EndIfNoWindowLeft(); });
    box->show();
}

namespace {

// The offer is taken: the mark first, and only a stored mark lets the answer go.
void recordTaken(const QString& identifier, bool markFlag) {
    // An empty identifier skips marking but still deletes the files; a mark that cannot be stored
    // keeps the answer and picture. With markFlag off, nothing is deleted.
    if (markFlag && (identifier.isEmpty() || MarkPick(identifier, QStringLiteral("Downloaded")))) {
        DeleteQuietly(gAnswerFile);
        DeleteQuietly(gPictureFile);
    }
    FetchUrl(DownloadNoticeAddress(identifier));  // the answer is not used
}

}  // namespace

bool StartDownload(const QString& address, const QString& viaBrowser, const QString& identifier,
                   bool markFlag, DownloadEnded ended) {
    // Blanks around the address are dropped before it is checked.
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    bool started = false;
    if (!IsAllowedDownloadAddress(url)) {
        ShowWarning(QStringLiteral("Gleanwise cannot open the address of this offer: %1")
                        .arg(address.isEmpty() ? QStringLiteral("(none)") : address));
    } else if (viaBrowser == u"1") {
        started = OpenInBrowser(url);
        if (started)
            recordTaken(identifier, markFlag);
        else
            ShowWarning(
                QStringLiteral("Gleanwise could not start a web browser for %1").arg(address));
    } else {
        // The identifier, flag and callback are copied into the lambda because it runs long after
        // StartDownload returns; the offer is recorded only when the file is saved whole.
        started = DownloadFile(url, [identifier, markFlag, ended](bool saved) {
            if (saved) recordTaken(identifier, markFlag);
            if (ended) ended(saved);
        });
    }
    // This also covers a rejected address: the warning box is visible when the deferred check
    // runs, so the program waits for it.
    EndIfNoWindowLeft();
    return started;
}

int ActiveDownloads() {
    return activeDownloads;
}

bool WindowOrDownloadOpen() {
    return activeDownloads > 0 || anyWindowVisible();
}

void EndIfNoWindowLeft() {
    if (endCheckPending) return;
    endCheckPending = true;
    // The zero-delay timer runs after the caller is back in the event loop, so a window it hides
    // right after this call already counts as closed.
    QTimer::singleShot(0, [] {
        endCheckPending = false;
        if (!WindowOrDownloadOpen()) hooks().endProgram();
    });
}

}  // namespace gleanwise
