#pragma once
// The new-source wizard without its windows: the source templates of the
// template folder, the proposed name of a component type, the brands, code
// sets and commands of the command library for that type, the wizard
// buttons of each page, and the source made from the choices.
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class CDocument;
class CJyProtocol;
class CPV20Panel;
class CPV20Source;

enum : unsigned {
    IDD_PV20_NSW_IR = 51,
    IDD_PV20_NSW_NAME = 52,
    IDD_PV20_NSW_TEMPLATE = 53,
    IDC_PV20_NSW_TEMPLATES = 195,
    IDC_PV20_NSW_NAME = 165,
    IDC_PV20_NSW_DESCRIPTION = 166,
    IDC_PV20_NSW_BRAND = 107,
    IDC_PV20_NSW_CODE_SETS = 257,
    IDC_PV20_NSW_TEST = 101,
};

// Wizard buttons of a page.
enum : unsigned {
    WIZB_BACK = 0x1,
    WIZB_NEXT = 0x2,
    WIZB_FINISH = 0x4,
    WIZB_DISABLEDFINISH = 0x8,
};

inline constexpr uint8_t kMaxComponentType = 13;
inline constexpr size_t kMaxSourceNameChars = 20;

// "TV", "CBL", ... "CD", then "Home" for 10 to 13 (and anything above).
std::string ProposedSourceName(uint8_t componentType);
// The chosen type as an unsigned number, at most 13: no choice (-1) is 13.
uint8_t ClampComponentType(int chosen);

struct SourceTemplateEntry {
    std::string title;   // the file name in upper case, without ".tem"
    uint8_t type = 0xFF;
    std::string path;
};
// The "*.tem" regular files of a folder, by name, whose source record reads and has
// a component type other than 0xFF. A file that does not read is left out
// after the reader's message.
std::vector<SourceTemplateEntry> ListSourceTemplates(const std::string& folder);

struct LibraryCommandItem {
    int32_t cmdId = 0;
    std::string name;
};
struct CodeSetItem {
    int32_t bcmid = 0;
    std::string model;
    std::vector<LibraryCommandItem> commands;
};

class PV20NewSourceWizard {
public:
    // The library sets open on the database now (an engine error is shown).
    explicit PV20NewSourceWizard(CDatabase* library);

    // The project the wizard runs for: its library pane makes what the
    // code-set page lacks.
    CDocument* m_pDocument = nullptr;
    bool HasLibrary() const { return m_bcm != nullptr; }

    // ---- Template page -----------------------------------------------------------
    void LoadTemplates(const std::string& folder);
    const std::vector<SourceTemplateEntry>& Templates() const { return m_templates; }
    // -1 or an index outside the list: no template.
    void SelectTemplate(int index);
    const std::string& ChosenTemplatePath() const { return m_strTemplatePath; }
    int ChosenType() const { return m_nChosenType; }
    unsigned TemplatePageButtons() const { return m_strTemplatePath.empty() ? 0u : unsigned(WIZB_NEXT); }
    void LeaveTemplatePage() { m_nComponentType = ClampComponentType(m_nChosenType); }
    uint8_t ComponentType() const { return m_nComponentType; }

    // ---- Name page -------------------------------------------------------------------
    // Every entry proposes the name of the component type anew.
    void EnterNamePage() { m_strName = ProposedSourceName(m_nComponentType); }
    unsigned NamePageButtons() const { return WIZB_BACK | WIZB_NEXT; }
    std::string m_strName = "SRC";
    std::string m_strDescription = "Description";

    // ---- Code-set page -----------------------------------------------------------------
    // Rebuilds the brands (true) when the component type changed since the last entry.
    bool EnterCodeSetPage();
    const std::vector<std::string>& Brands() const { return m_brands; }
    // The code sets and commands of a brand of the component type; the
    // chosen code set is cleared.
    void SelectBrand(const std::string& brand);
    const std::string& Brand() const { return m_strBrand; }
    const std::vector<CodeSetItem>& CodeSets() const { return m_codeSets; }
    // model -1: nothing chosen; command -1: the model item itself.
    void ChooseItem(int model, int command);
    int32_t ChosenCodeSet() const { return m_nCodeSet; }
    bool CanTestCommand() const { return m_nChosenCommand != 0; }
    unsigned CodeSetPageButtons() const { return WIZB_BACK | (m_nCodeSet ? WIZB_FINISH : WIZB_DISABLEDFINISH); }
    // After the library changed under the page: the brands of the type
    // again, `brand` chosen when it is one of them, else the first.
    void ReloadBrands(const std::string& brand);
    // A component of the type under the brand (the first by name); empty
    // when the brand is not listed.
    std::string ComponentOf(const std::string& brand) const;
    // What the page lacks for a Finish and how to add it, or empty when
    // nothing is missing. `paneBrand` is the brand the library pane shows.
    std::string MissingText(const std::string& paneBrand) const;
    // Checks the device (its own messages), then sends the chosen command.
    bool TestCommand(CJyProtocol& protocol);

    // ---- Finish ---------------------------------------------------------------------------
    // The chosen template's source (an empty one without a template): its
    // source button labelled with the typed name, the description as the
    // source's name, the component type, with an id free in the panel
    // that its source button carries too; null when the panel is full or
    // the template no longer reads (after its message).
    std::unique_ptr<CPV20Source> GetNewSource(const CPV20Panel& panel);

private:
    std::vector<SourceTemplateEntry> m_templates;
    std::string m_strTemplatePath;
    int m_nChosenType = -1;
    uint8_t m_nComponentType = 0;
    uint8_t m_nBrandType = 0xFF;
    std::vector<std::string> m_brands;
    std::vector<std::string> m_brandComponents;   // a component of the type, by brand
    std::string m_strBrand;
    std::vector<CodeSetItem> m_codeSets;
    int32_t m_nCodeSet = 0;
    int32_t m_nChosenCommand = 0;
    std::unique_ptr<CBCMSet> m_bcm;
    std::unique_ptr<CCmdSet> m_cmd;
};
