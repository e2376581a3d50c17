#include "commands/IrCapture.h"

#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"

bool CaptureIrCode(CProgressScope& progress, Bytes& code)
{
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, true, 0)) return false;
    if (!protocol.CaptureIR(code)) {
        progress.Fail("Capture Unsuccessful!");
        Sleep(1000);   // the note stays up a while longer before the window is back
        return false;
    }
    progress.Step();
    progress.SetText("Processing...");
    return true;
}
