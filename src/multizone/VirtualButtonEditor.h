#pragma once
// The virtual buttons of the current zone's current source: the list window's
// rows, its editable state, and adding, renaming, moving and deleting items.
#include <cstdint>
#include <string>

class CJyPZone;
class CQRV66Doc;
class ListSink;
struct VirtualButtonList;

class VirtualButtonEditor {
public:
    explicit VirtualButtonEditor(CQRV66Doc& doc) : m_doc(doc) {}

    void Fill(ListSink* list);
    // Whether the list of the current source may change (not for sources of
    // kinds 1 to 10).
    bool IsEditable();
    // Enables or disables the virtual-button window and titles it so.
    void SetEditable(bool editable);
    bool Move(int from, int to);
    void Add();
    void AddMultiple();
    void Rename();
    void Delete();
    void DeleteAll();

private:
    bool PromptItemName(const std::string& title, const std::string& label, std::string& name);
    VirtualButtonList* CurrentKeyList(uint8_t& commandId);
    // The current zone when its current source's list takes one more item;
    // null without a zone, or after the message when the list is full.
    CJyPZone* ZoneWithRoomForItem(int& source);
    // The item under a free command id; false when there is none.
    bool AddItem(CJyPZone& zone, int source, const std::string& name);

    CQRV66Doc& m_doc;
};
