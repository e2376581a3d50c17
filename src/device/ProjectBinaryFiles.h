#pragma once
// Upload and download of binary image files (".jyb") for the project
// documents whose devices store one compiled image; each brings its own
// ReadProjectFromDevice, CheckImage and WriteImageToDevice.
#include "device/CJyBinary.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "device/ProjectTransfer.h"

#include <string>

// The device's stored image, with its storage start and firmware, into a
// file the user names. A device that is not there ends with its check's
// message; one that was reached ends with the failure note.
template <class Doc>
void UploadBinaryProject(Doc& doc, uint8_t productCode)
{
    const std::string caption = "Upload Binary Project From " + doc.m_strModelName;
    CProgressScope progress(4, caption.c_str(), "Uploading...");
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, true, productCode)) return;
    progress.Step();

    CJyBinary file;
    if (!doc.ReadProjectFromDevice(file.m_image)) return progress.Fail("Upload Unsuccessful!");
    progress.Step();

    uint32_t limit = 0;
    if (!ReadIdentifiedStorage(protocol, doc.m_strModelName, &file.m_dwProjectStart, &limit, true))
        return progress.Fail("Upload Unsuccessful!");
    progress.Step();

    file.m_nProductCode = protocol.m_product;
    file.m_strVersionText = protocol.m_versionText;
    file.m_wFirmwareVersion = protocol.m_version;
    if (file.SaveToFile(g_strProjectsDir)) progress.Done("Upload Successful!");
    else progress.Fail("Upload Unsuccessful!");
}

// A file the user chooses, checked against the connected device and its own
// image, written to the device.
template <class Doc>
void DownloadBinaryProject(Doc& doc, uint8_t productCode)
{
    const std::string caption = "Download Binary Project To " + doc.m_strModelName;
    CProgressScope progress(2, caption.c_str(), "Downloading...");
    CJyBinary file;
    bool ok = file.LoadFromFile(g_strProjectsDir) && file.CheckAgainstDevice(productCode);
    if (ok && !Doc::CheckImage(file.m_image)) {
        AfxMessageBox("The file's project data is corrupt!", MB_OK);
        ok = false;
    }
    if (!ok) {
        progress.Fail("Download Unsuccessful!");
        return;
    }
    progress.Step();
    if (doc.WriteImageToDevice(file.m_image)) progress.Done("Download Successful!");
    else progress.Fail("Download Unsuccessful!");
}
