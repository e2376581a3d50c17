#include "platform/ui/CHelpViewer.h"

#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"
#include "platform/help/CHelpFile.h"
#include "platform/help/HelpPageBounds.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <QBuffer>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
// What a help page may name: an entry of its help file (or of its folder of
// pages), absent, or one larger than a window can show.
struct HelpResource {
    enum Kind { found, absent, tooLarge } kind = absent;
    QByteArray bytes;
};
using HelpResolver = std::function<HelpResource(const QUrl&)>;

QString DamagedText(const QString& helpFile)
{
    return QString::fromStdString(
        Format("The help file '%s' is damaged and cannot be shown.", helpFile.toStdString().c_str()));
}

bool IsPageName(const QUrl& url)
{
    const QString path = url.path();
    return path.endsWith(".htm", Qt::CaseInsensitive) || path.endsWith(".html", Qt::CaseInsensitive);
}

// A page whose layout would hold the window (see HelpPageBounds) is shown
// as damaged, as one too large is.
bool ShowsAsDamaged(const HelpResource& r, const QUrl& url, QTextDocument::ResourceType type)
{
    if (r.kind == HelpResource::tooLarge) return true;
    if (r.kind != HelpResource::found || (type != QTextDocument::HtmlResource && !IsPageName(url))) return false;
    return !HelpPageWithinBounds(std::string_view(r.bytes.constData(), static_cast<size_t>(r.bytes.size())));
}

// Pages and pictures come only from the help itself: a name that is not in
// it shows nothing, and nothing is ever read from the disk by the name a
// page gives (QTextDocument would otherwise open any local path it names).
class CHelpBrowser : public QTextBrowser {
public:
    CHelpBrowser(HelpResolver resolve, QString helpFile, QWidget* parent)
        : QTextBrowser(parent), m_resolve(std::move(resolve)), m_helpFile(std::move(helpFile))
    {
        setOpenExternalLinks(false);
    }
    QVariant loadResource(int type, const QUrl& name) override
    {
        const HelpResource r = m_resolve(Resolved(name));
        if (r.kind == HelpResource::found) {
            if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
                return ToQString(std::string_view(r.bytes.constData(), static_cast<size_t>(r.bytes.size())));
            if (type == QTextDocument::ImageResource) return PictureWithinBudget(r.bytes);
            return r.bytes;
        }
        // Never a null answer, which would send the document to the disk.
        if (type == QTextDocument::ImageResource) return MissingPicture();
        return QString(" ");
    }

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override
    {
        const QUrl url = Resolved(name);
        if (name.path().isEmpty() && name.hasFragment()) {   // an anchor in the page shown
            QTextBrowser::doSetSource(name, type);
            return;
        }
        m_pictureBytes = 0;   // a new page: its own pictures' budget
        const HelpResource r = m_resolve(url);
        if (ShowsAsDamaged(r, url, type)) {
            AfxMessageBox(DamagedText(m_helpFile).toStdString(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (r.kind == HelpResource::absent) return;   // a link out of the help goes nowhere
        QTextBrowser::doSetSource(url, type);
    }

private:
    static QImage MissingPicture()
    {
        QImage none(1, 1, QImage::Format_ARGB32);
        none.fill(Qt::transparent);
        return none;
    }
    // Each picture is small as a file and may still be huge once decoded:
    // the pictures of one page share one budget of decoded bytes, and those
    // beyond it show as missing. The size is read from the header before a
    // pixel is decoded.
    QImage PictureWithinBudget(const QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty()) return MissingPicture();
        const qint64 cost = qint64(size.width()) * size.height() * 4;
        if (cost > kPageBudget - m_pictureBytes) return MissingPicture();
        QImage picture = reader.read();
        if (picture.isNull()) return MissingPicture();
        m_pictureBytes += std::max<qint64>(cost, picture.sizeInBytes());
        return picture;
    }

    static constexpr qint64 kPageBudget = qint64(64) << 20;
    qint64 m_pictureBytes = 0;

    QUrl Resolved(const QUrl& name) const
    {
        return name.isRelative() && source().isValid() ? source().resolved(name) : name;
    }
    HelpResolver m_resolve;
    QString m_helpFile;
};

HelpResource FromHelpFile(const CHelpFile& file, const QUrl& url)
{
    HelpResource r;
    if (url.scheme() != "chm") return r;
    const std::string path = url.path().toStdString();
    if (file.IsTooLarge(path)) {
        r.kind = HelpResource::tooLarge;
        return r;
    }
    const Bytes* data = file.Find(path);
    if (!data) return r;
    r.kind = HelpResource::found;
    r.bytes = QByteArray(reinterpret_cast<const char*>(data->data()), static_cast<qsizetype>(data->size()));
    return r;
}

// A page of the folder of pages, by a file URL inside that folder only.
HelpResource FromFolder(const QString& folder, const QUrl& url)
{
    HelpResource r;
    if (!url.isLocalFile()) return r;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (root.isEmpty() || target.isEmpty() || !target.startsWith(root + '/')) return r;
    try {
        const Bytes data = ReadWholeFile(target.toStdString(), HelpReadLimits{}.entryBytes);
        r.kind = HelpResource::found;
        r.bytes = QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    } catch (const CFileException& e) {
        if (e.m_cause == CFileException::badFormat && IsRegularOrMissing(target.toStdString()))
            r.kind = HelpResource::tooLarge;
    }
    return r;
}

QDialog* MakeHelpWindow(QWidget* parent, QTextBrowser* browser)
{
    auto* dlg = new QDialog(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle("Jy Tools Help");
    browser->setParent(dlg);
    auto* layout = new QVBoxLayout(dlg);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    dlg->resize(760, 560);
    return dlg;
}
} // namespace

QString HelpPageFor(const QString& helpFile, int context)
{
    QFileInfo fi(helpFile);
    QString base = fi.path() + "/" + fi.completeBaseName();
    QStringList candidates;
    if (context >= 0) candidates << base + QString("/%1.html").arg(context);
    candidates << base + "/index.html" << base + ".html";
    if (fi.suffix().compare("html", Qt::CaseInsensitive) == 0) candidates << helpFile;
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile()) return c;
    return {};
}

void ShowHelp(const QString& helpFile, int context, QWidget* parent)
{
    const std::string path = helpFile.toStdString();
    auto file = std::make_shared<CHelpFile>();
    const CHelpFile::Result result =
        file->Open(path, HelpReadLimits{}, [] { Services::Input().ProcessPaintEvents(); });
    if (result == CHelpFile::ok) {
        QUrl start;
        start.setScheme("chm");
        start.setPath(QString::fromStdString(file->DefaultTopic()));
        if (ShowsAsDamaged(FromHelpFile(*file, start), start, QTextDocument::HtmlResource)) {
            AfxMessageBox(DamagedText(helpFile).toStdString(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        auto* browser = new CHelpBrowser([file](const QUrl& url) { return FromHelpFile(*file, url); }, helpFile,
                                         nullptr);
        QDialog* dlg = MakeHelpWindow(parent, browser);
        browser->setSource(start, QTextDocument::HtmlResource);
        dlg->show();
        return;
    }
    if (result == CHelpFile::notAFile) {
        AfxMessageBox(path + " is not a file.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (result == CHelpFile::unreadable) {
        AfxMessageBox(Format("The help file '%s' cannot be read: %s.", path.c_str(), file->OpenError().c_str()),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (result == CHelpFile::damaged) {
        AfxMessageBox(DamagedText(helpFile).toStdString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QString page = HelpPageFor(helpFile, context);
    if (page.isEmpty()) {
        AfxMessageBox(Format("No help is installed for Jy Tools.\n\nThe help file '%s' could not be found.",
                             path.c_str()),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString folder = QFileInfo(page).absolutePath();
    const QUrl start = QUrl::fromLocalFile(page);
    if (ShowsAsDamaged(FromFolder(folder, start), start, QTextDocument::HtmlResource)) {
        AfxMessageBox(DamagedText(page).toStdString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto* browser = new CHelpBrowser([folder](const QUrl& url) { return FromFolder(folder, url); }, page, nullptr);
    QDialog* dlg = MakeHelpWindow(parent, browser);
    browser->setSource(start);
    dlg->show();
}
