#include "platform/ui/CHelpViewer.h"

#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <QDialog>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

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
    QString page = HelpPageFor(helpFile, context);
    if (page.isEmpty()) {
        AfxMessageBox("No help is installed for Jy Tools.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto* dlg = new QDialog(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle("Jy Tools Help");
    auto* browser = new QTextBrowser(dlg);
    browser->setOpenExternalLinks(false);
    browser->setSource(QUrl::fromLocalFile(page));
    auto* layout = new QVBoxLayout(dlg);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    dlg->resize(760, 560);
    dlg->show();
}
