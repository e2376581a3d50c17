#include "model/AppClipboard.h"

CAppClipboard g_appClipboard;

void CAppClipboard::Set(int mode, std::unique_ptr<CObject> object, std::unique_ptr<CObject> second, int kind,
                        int extra)
{
    // The new objects may have been made from the old ones: take them first.
    m_pObject = std::move(object);
    m_pSecondObject = std::move(second);
    m_nMode = mode;
    m_nKind = kind;
    m_nExtra = extra;
}

void CAppClipboard::Clear()
{
    m_pObject.reset();
    m_pSecondObject.reset();
    m_nMode = modeEmpty;
    m_nKind = 0;
    m_nExtra = 0;
}

void SetGalleryImageDragRecord(uint32_t imageId)
{
    g_appClipboard.Set(CAppClipboard::modeCopy, nullptr, nullptr, CAppClipboard::kindGalleryImage, int(imageId));
}
