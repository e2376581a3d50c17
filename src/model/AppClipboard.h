#pragma once
// The program's own clipboard ("Jy Tools' Clipboard"): one store for copy and
// paste inside the program, apart from the system clipboard. It owns what it
// holds; the kind says what that is, and every reader takes only its own
// kind, so content of one document model is never pasted into another.
#include "platform/archive/CObject.h"

#include <cstdint>
#include <memory>

class CAppClipboard {
public:
    enum Mode { modeEmpty = 0, modeCopy = 1, modeCut = 2 };
    // Kinds shared by every document; the multi-zone models have their own
    // numbers (6-23), the keypad controller 2-4, the touch panel 25.
    enum : int { kindCommand = 1, kindGalleryImage = 24 };

    // Replaces the content; what was held before is deleted.
    void Set(int mode, std::unique_ptr<CObject> object, std::unique_ptr<CObject> second, int kind, int extra);
    // Deletes both objects and sets every field to 0.
    void Clear();

    bool Holds(int kind) const { return m_nKind == kind && m_pObject != nullptr; }
    bool IsCut() const { return m_nMode == modeCut; }

    int m_nMode = modeEmpty;
    std::unique_ptr<CObject> m_pObject;
    std::unique_ptr<CObject> m_pSecondObject;
    int m_nKind = 0;
    int m_nExtra = 0;
};

extern CAppClipboard g_appClipboard;

// The record of a gallery image being dragged: copy, no objects, the image
// id as the extra value. It stays after the drag, dropped or not.
void SetGalleryImageDragRecord(uint32_t imageId);
