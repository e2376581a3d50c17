#include "platform/ui/CHelpViewer.h"

#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"
#include "platform/help/CHelpFile.h"
#include "platform/help/HelpPageBounds.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "platform/ui/HelpPictures.h"

#include <QAbstractTextDocumentLayout>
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

QString PageText(const QByteArray& bytes)
{
    return ToQString(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QImage MissingPicture()
{
    QImage none(1, 1, QImage::Format_ARGB32);
    none.fill(Qt::transparent);
    return none;
}

// Pages, style sheets and pictures come only from the help itself: a name
// that is not in it shows nothing, and nothing is ever read from the disk by
// the name a page gives. Every resource kind is answered (a null answer
// would send the document to the disk), pictures only ever with a picture,
// and they are drawn by a handler of our own (see HelpPictures.h).
class CHelpBrowser : public QTextBrowser {
public:
    CHelpBrowser(HelpResolver resolve, QString helpFile, QWidget* parent)
        : QTextBrowser(parent), m_resolve(std::move(resolve)), m_helpFile(std::move(helpFile))
    {
        setOpenExternalLinks(false);
        document()->documentLayout()->registerHandler(QTextFormat::ImageObject, new CHelpPictures(this));
    }
    QVariant loadResource(int type, const QUrl& name) override
    {
        const HelpResource r = m_resolve(Resolved(name));
        if (type == QTextDocument::ImageResource)
            return r.kind == HelpResource::found ? PictureWithinBudget(r.bytes) : MissingPicture();
        // Pages are read as HTML only (as they were measured), never as Markdown.
        if (r.kind == HelpResource::found && type != QTextDocument::MarkdownResource) return PageText(r.bytes);
        return QString(" ");
    }
    // False when the page was refused (shown as damaged) or is not in the help.
    bool Open(const QUrl& url)
    {
        doSetSource(url, QTextDocument::HtmlResource);
        return source().isValid();
    }

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType) override
    {
        const QUrl url = Resolved(name);
        if (name.path().isEmpty() && name.hasFragment()) {   // an anchor in the page shown
            QTextBrowser::doSetSource(name, QTextDocument::HtmlResource);
            return;
        }
        if (source().isValid() && url.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment)) {
            QTextBrowser::doSetSource(url, QTextDocument::HtmlResource);   // the page shown, measured already
            return;
        }
        const HelpResource r = m_resolve(url);
        if (r.kind == HelpResource::absent) return;   // a link out of the help goes nowhere
        if (r.kind == HelpResource::tooLarge || !WithinBounds(url, PageText(r.bytes))) {
            AfxMessageBox(DamagedText(m_helpFile).toStdString(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_pictureBytes = 0;   // a new page: its own pictures' budget
        QTextBrowser::doSetSource(url, QTextDocument::HtmlResource);
    }

private:
    // The page read as the viewer will read it (see HelpPageBounds): with
    // the base the document gets and the style sheets this viewer answers.
    bool WithinBounds(const QUrl& url, const QString& text) const
    {
        const auto styleSheets = [this](const QUrl& sheet) {
            const HelpResource r = m_resolve(Resolved(sheet));
            return r.kind == HelpResource::found ? PageText(r.bytes) : QString();
        };
        return MeasureHelpPage(text, url.adjusted(QUrl::RemoveFilename | QUrl::RemoveFragment), styleSheets,
                               HelpLayoutLimits{}, [] { Services::Input().ProcessPaintEvents(); }) ==
               HelpLayoutExcess::none;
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

// The window opens only on a start page that is shown (a refused one has
// said so in a message).
void ShowHelpWindow(QWidget* parent, CHelpBrowser* browser, const QUrl& start)
{
    auto* dlg = new QDialog(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle("Jy Tools Help");
    browser->setParent(dlg);
    auto* layout = new QVBoxLayout(dlg);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    dlg->resize(760, 560);
    if (!browser->Open(start)) {
        delete dlg;
        return;
    }
    dlg->show();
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
        auto* browser = new CHelpBrowser([file](const QUrl& url) { return FromHelpFile(*file, url); }, helpFile,
                                         nullptr);
        ShowHelpWindow(parent, browser, start);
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
    auto* browser = new CHelpBrowser([folder](const QUrl& url) { return FromFolder(folder, url); }, page, nullptr);
    ShowHelpWindow(parent, browser, start);
}
