/*
 * Runs the caller's file work and turns the exceptions it catches into a message box and a false
 * result.
 */
#include "platform/doc/FileErrors.h"

#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"
#include "platform/services/Services.h"

#include <new>

bool ReadShowingErrors(const std::string& path, const std::function<bool()>& read)
{
    try {
        return read();
    } catch (const CException& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    } catch (const std::bad_alloc&) {
        // An allocation failure carries no file name, so the text is built from path.
        AfxMessageBox(NoMemoryText(path), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
}

bool WriteShowingErrors(const std::function<void()>& write)
{
    // Exceptions not derived from CException pass on to the caller here.
    try {
        write();
        return true;
    } catch (const CException& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
}
