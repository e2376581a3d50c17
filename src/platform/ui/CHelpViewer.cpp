#include "platform/ui/CHelpViewer.h"

#include "platform/help/CHelpFile.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <QDialog>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {
// Pages and pictures come out of the help file; links between them stay in it.
class CHelpBrowser : public QTextBrowser {
public:
    CHelpBrowser(std::shared_ptr<CHelpFile> file, QWidget* parent) : QTextBrowser(parent), m_file(std::move(file))
    {
        setOpenExternalLinks(false);
    }
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (name.scheme() != "chm") return {};
        const Bytes* data = m_file->Find(name.path().toStdString());
        if (!data) return {};
        QByteArray bytes(reinterpret_cast<const char*>(data->data()), static_cast<qsizetype>(data->size()));
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return ToQString(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        return bytes;
    }

private:
    std::shared_ptr<CHelpFile> m_file;
};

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
        auto* browser = new CHelpBrowser(file, nullptr);
        QDialog* dlg = MakeHelpWindow(parent, browser);
        QUrl start;
        start.setScheme("chm");
        start.setPath(QString::fromStdString(file->DefaultTopic()));
        browser->setSource(start, QTextDocument::HtmlResource);
        dlg->show();
        return;
    }
    if (result == CHelpFile::damaged) {
        AfxMessageBox(Format("The help file '%s' is damaged and cannot be shown.", path.c_str()),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QString page = HelpPageFor(helpFile, context);
    if (page.isEmpty()) {
        AfxMessageBox(Format("No help is installed for Jy Tools.\n\nThe help file '%s' could not be found.",
                             path.c_str()),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto* browser = new QTextBrowser(nullptr);
    browser->setOpenExternalLinks(false);
    QDialog* dlg = MakeHelpWindow(parent, browser);
    browser->setSource(QUrl::fromLocalFile(page));
    dlg->show();
}
