#include "download.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

#include "global.h"
#include "hooks.h"
#include "keyvaluefile.h"
#include "picksservice.h"

namespace gleanwise {
namespace {

int activeDownloads = 0;
bool endCheckPending = false;

// One file on its way to disk: written to "<name>.part" and renamed when complete,
// so a broken or cancelled transfer never leaves a file that looks whole.
class FileDownload : public QObject {
  public:
    FileDownload(const QUrl& address, const QString& target)
        : address_(address), target_(target), partial_(target + QStringLiteral(".part")) {
        progress_.setWindowTitle(QStringLiteral("Gleanwise"));
        progress_.setLabelText(
            QStringLiteral("Downloading %1...").arg(QFileInfo(target).fileName()));
        progress_.setCancelButtonText(QStringLiteral("&Cancel"));
        progress_.setAutoClose(false);
        progress_.setAutoReset(false);
        progress_.setMinimumDuration(0);
        progress_.setRange(0, 0);
    }

    bool begin() {
        if (!partial_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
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
    void writeArrived() {
        if (!reply_->isOpen()) return;
        const QByteArray piece = reply_->readAll();
        // Flushed at once, so that a full disk stops the transfer early.
        if (partial_.write(piece) != piece.size() || !partial_.flush()) {
            writeFailed_ = true;
            reply_->abort();
        }
    }

    void showProgress(qint64 received, qint64 total) {
        if (total <= 0) return;
        const int scale = total > (1 << 30) ? 1024 : 1;
        progress_.setRange(0, static_cast<int>(total / scale));
        progress_.setValue(static_cast<int>(received / scale));
    }

    void cancel() {
        cancelled_ = true;
        reply_->abort();
    }

    void finish() {
        writeArrived();
        partial_.close();
        const bool complete =
            !cancelled_ && !writeFailed_ && reply_->error() == QNetworkReply::NoError;
        // rename() replaces a file of the same name in one step.
        if (!complete || std::rename(QFile::encodeName(partial_.fileName()).constData(),
                                     QFile::encodeName(target_).constData()) != 0) {
            partial_.remove();
            if (!cancelled_) showFailure();
        }
        progress_.hide();
        --activeDownloads;
        reply_->deleteLater();
        deleteLater();
        EndIfNoWindowLeft();
    }

    void showFailure() {
        auto* box = new QMessageBox(
            QMessageBox::Warning, QStringLiteral("Gleanwise"),
            QStringLiteral("The download of %1 failed.").arg(QFileInfo(target_).fileName()));
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, [] { EndIfNoWindowLeft(); });
        box->show();
    }

    QUrl address_;
    QString target_;
    QFile partial_;
    QNetworkAccessManager manager_;
    QNetworkReply* reply_ = nullptr;
    QProgressDialog progress_;
    bool cancelled_ = false;
    bool writeFailed_ = false;
};

bool anyWindowVisible() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows)
        if (window->isVisible()) return true;
    return false;
}

QString downloadsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}  // namespace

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

bool DownloadFile(const QUrl& address) {
    const QString target =
        hooks().chooseSaveFile(downloadsFolder() + u'/' + SuggestedFileName(address));
    if (target.isEmpty()) return false;
    auto* download = new FileDownload(address, target);
    if (download->begin()) return true;
    delete download;
    return false;
}

bool StartDownload(const QString& address, const QString& viaBrowser, const QString& identifier,
                   bool markFlag) {
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const bool inBrowser = viaBrowser == u"1";
    const bool started =
        IsAllowedDownloadAddress(url) && (inBrowser ? OpenInBrowser(url) : DownloadFile(url));
    if (started) {
        if (markFlag) {
            DeleteQuietly(gAnswerFile);
            DeleteQuietly(gPictureFile);
            AppendLine(identifier + QStringLiteral("=Downloaded"), gMarksFile);
        }
        FetchUrl(DownloadNoticeAddress(identifier));  // the answer is not used
    }
    EndIfNoWindowLeft();
    return started;
}

int ActiveDownloads() {
    return activeDownloads;
}

void EndIfNoWindowLeft() {
    if (endCheckPending) return;
    endCheckPending = true;
    QTimer::singleShot(0, [] {
        endCheckPending = false;
        if (activeDownloads == 0 && !anyWindowVisible()) hooks().endProgram();
    });
}

}  // namespace gleanwise
