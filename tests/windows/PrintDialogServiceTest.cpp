// The window-backed printer dialog of File > Print: Cancel gives no job, OK
// gives started pages on the chosen printer (a PDF file here).
#include "WindowsTestSupport.h"

#include "platform/ui/QtServices.h"
#include "support/TempDir.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next printer dialog with OK or Cancel.
void AnswerPrintDialog(QTimer& timer, bool ok)
{
    QObject::connect(&timer, &QTimer::timeout, [&timer, ok] {
        auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        timer.stop();
        if (!ok) {
            QMetaObject::invokeMethod(dlg, "reject", Qt::QueuedConnection);
            return;
        }
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    });
    timer.start(20);
}

TEST(PrintDialogService, CancelGivesNoJobAndOkGivesStartedPages)
{
    TestApp();
    TempDir dir;
    const QString pdf = QString::fromStdString(dir.File("report.pdf"));
    QtPrintDialogService service;
    service.Printer().setOutputFormat(QPrinter::PdfFormat);
    service.Printer().setOutputFileName(pdf);
    {
        QTimer timer;
        AnswerPrintDialog(timer, false);
        EXPECT_EQ(service.Run("House.jtp"), nullptr);
    }
    {
        QTimer timer;
        AnswerPrintDialog(timer, true);
        std::unique_ptr<PrintJob> job = service.Run("House.jtp");
        ASSERT_NE(job, nullptr);
        ASSERT_TRUE(job->pages && job->pages->IsValid());
        EXPECT_GT(job->pages->GetDpiY(), 0);
        EXPECT_EQ(job->recorder, nullptr);
        EXPECT_EQ(service.Printer().docName(), "House.jtp");
        job->pages->End();
    }
    EXPECT_TRUE(QFile::exists(pdf));
}

} // namespace
