#pragma once
// A VEXA source bank on the program clipboard: the keypad picture (keys and
// icons) and the source's virtual-button list, as they were when copied.
#include "model/CVEXA3.h"
#include "model/VirtualButtonList.h"

#include <memory>

class CVexaBankClip : public CObject {
public:
    CVEXA3 m_keypad;
    std::unique_ptr<VirtualButtonList> m_pList;   // null: the zone had none for the source
};
