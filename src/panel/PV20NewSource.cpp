/*
 * Carries the choices of a source wizard from page to page and builds a source from them at the
 * end. A chosen template sets a type, which LeaveTemplatePage clamps; that type proposes the name
 * and filters the brands, and a brand in turn filters the models and commands read from the
 * library. Each narrower choice is reset when the wider one is made again, so LoadTemplates clears
 * the template and SelectBrand clears the code set and command. GetNewSource reads the template
 * path, texts, type and the panel's free id, but not the chosen code set.
 */
#include "panel/PV20NewSource.h"

#include "commands/CJyCommand.h"
#include "device/CJyProtocol.h"
#include "library/LibraryComponentType.h"
#include "panel/CPV20Panel.h"
#include "panel/PV20SourceTemplateType.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {
// Indexed by component type, so the order matters: an eleventh entry would take type 10 away from
// "Home".
constexpr const char* kProposedNames[] = {"TV", "CBL", "ACC", "SAT", "VCR", "LD", "DVD", "TUNR", "AMP", "CD"};
constexpr const char* kTemplateExt = ".tem";
constexpr int kCreateSteps = 20;
} // namespace

std::string ProposedSourceName(uint8_t componentType)
{
    return componentType < std::size(kProposedNames) ? kProposedNames[componentType] : "Home";
}

// The cast comes before the minimum: -1 becomes 4294967295 and so falls to 13, while 5 stays 5.
// One comparison thus bounds both ends.
uint8_t ClampComponentType(int chosen)
{
    return uint8_t(std::min<unsigned>(unsigned(chosen), kMaxComponentType));
}

std::vector<SourceTemplateEntry> ListSourceTemplates(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;   // name, path
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty list; an error while stepping ends
    // the scan but keeps the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Only regular files: reading a FIFO or a device would wait for ever.
        std::error_code e2;
        if (!it->is_regular_file(e2)) continue;
        const std::string name = it->path().filename().string();
        // The length test rejects a file named just ".tem", which would have an empty title, and
        // keeps the subtraction from wrapping on shorter names.
        if (name.size() <= 4 || !EqualsNoCase(std::string_view(name).substr(name.size() - 4), kTemplateExt)) continue;
        files.emplace_back(name, it->path().string());
    }
    // Sorting before the files are read puts the entries, and the messages for unreadable files,
    // in name order rather than in the folder's order.
    std::sort(files.begin(), files.end());
    std::vector<SourceTemplateEntry> out;
    for (const auto& [name, path] : files) {
        uint8_t type = 0xFF;
        // 0xFF is the value for "no type", so a file that reads well but holds it is left out as
        // well.
        if (!ReadProjectType(path, &type) || type == 0xFF) continue;
        out.push_back({ToUpper(name.substr(0, name.size() - 4)), type, path});
    }
    return out;
}

// The two sets fail independently. Without m_bcm there are no brands at all; without m_cmd the
// models are still listed, but with no commands to test.
PV20NewSourceWizard::PV20NewSourceWizard(CDatabase* library)
{
    // Without a library the code-set page stays empty.
    if (!library || !library->IsOpen()) return;
    m_bcm = std::make_unique<CBCMSet>(library);
    m_cmd = std::make_unique<CCmdSet>(library);
    if (!m_bcm->OpenSet()) m_bcm.reset();
    if (!m_cmd->OpenSet()) m_cmd.reset();
}

void PV20NewSourceWizard::LoadTemplates(const std::string& folder)
{
    m_templates = ListSourceTemplates(folder);
    // An earlier choice came from the old list, so its path and type must not outlive it.
    SelectTemplate(-1);
}

void PV20NewSourceWizard::SelectTemplate(int index)
{
    if (index >= 0 && size_t(index) < m_templates.size()) {
        m_strTemplatePath = m_templates[size_t(index)].path;
        m_nChosenType = m_templates[size_t(index)].type;
    } else {
        m_strTemplatePath.clear();
        // With no template the type is -1, which LeaveTemplatePage turns into 13, so the proposed
        // name is "Home".
        m_nChosenType = -1;
    }
}

bool PV20NewSourceWizard::EnterCodeSetPage()
{
    // Going back and forth with the same type keeps the brand and code set already chosen. The
    // first entry does rebuild, because m_nBrandType starts at 0xFF and a clamped type is at most
    // 13.
    if (m_nComponentType == m_nBrandType) return false;
    m_nBrandType = m_nComponentType;
    m_brands.clear();
    m_brandComponents.clear();
    if (m_bcm) {
        m_bcm->m_filter.Clear();
        m_bcm->m_filter.Eq("RecordType", BCM_COMPONENT).Eq("ComponentType", m_nComponentType);
        m_bcm->m_strSort = "Brand, Model";
        // The map gives one entry per brand, in key order, whatever order the records come in.
        std::map<std::string, std::string> seen;
        if (m_bcm->Query() > 0)
            for (; !m_bcm->IsEOF(); m_bcm->MoveNext()) {
                auto [it, added] = seen.emplace(m_bcm->m_Brand, m_bcm->m_Component);
                // Keeps the smallest component name: for one brand with "RX" and then "AMP", the
                // entry ends as "AMP".
                if (!added && m_bcm->m_Component < it->second) it->second = m_bcm->m_Component;
            }
        // The brand list is sorted; one brand with several components of the type shows once.
        for (const auto& [brand, component] : seen) {
            // Both lists grow together, since ComponentOf uses a position in m_brands as the index
            // into m_brandComponents.
            m_brands.push_back(brand);
            m_brandComponents.push_back(component);
        }
    }
    SelectBrand(m_brands.empty() ? std::string() : m_brands.front());
    return true;
}

void PV20NewSourceWizard::ReloadBrands(const std::string& brand)
{
    // 0xFF differs from any clamped type, so the next call cannot return early and reads the
    // library again.
    m_nBrandType = 0xFF;
    EnterCodeSetPage();
    // EnterCodeSetPage has already selected the first brand, which therefore stays chosen when the
    // wanted one is gone.
    if (std::find(m_brands.begin(), m_brands.end(), brand) != m_brands.end()) SelectBrand(brand);
}

std::string PV20NewSourceWizard::ComponentOf(const std::string& brand) const
{
    for (size_t i = 0; i < m_brands.size(); ++i)
        if (m_brands[i] == brand) return m_brandComponents[i];
    return {};
}

// Tests the gaps from widest to narrowest: no library gives an empty text, then no brand of the
// type, then no model of the chosen brand. The brand test must precede the model test, whose
// message names the chosen brand and its component.
std::string PV20NewSourceWizard::MissingText(const std::string& paneBrand) const
{
    if (!m_bcm) return {};
    const std::string type = ToUpper(ComponentTypeName(m_nComponentType));
    if (m_brands.empty()) {
        if (paneBrand.empty())
            return "The command library has no brand with a " + type +
                   " component yet, so there is no code set to choose. Make a brand, a " + type +
                   " component of it and a model with New Brand, New Component and New Model below, or in the "
                   "Library pane (a right click on its Brands box, then on its tree).";
        return "No brand of the command library has a " + type + " component yet. Give " + paneBrand +
               " one with New Component below (or make another brand with New Brand), then a model with New "
               "Model; the Library pane offers the same on a right click.";
    }
    if (m_codeSets.empty())
        return m_strBrand + " has no " + type + " model yet, so there is no code set to choose. Make one with New "
               "Model below, or in the Library pane (a right click on its " + ComponentOf(m_strBrand) + " component).";
    return {};
}

void PV20NewSourceWizard::SelectBrand(const std::string& brand)
{
    m_strBrand = brand;
    // The choices are cleared before the first return, so no id of the previous brand survives
    // when the library is absent or the query finds nothing.
    m_nCodeSet = 0;
    m_nChosenCommand = 0;
    m_codeSets.clear();
    if (!m_bcm || brand.empty()) return;
    // The brand is a bound value: a quote in it is only a character.
    m_bcm->m_filter.Clear();
    m_bcm->m_filter.Eq("RecordType", BCM_MODEL).Eq("ComponentType", m_nComponentType).Eq("Brand", brand);
    m_bcm->m_strSort = "Model";
    if (m_bcm->Query() <= 0) return;
    for (; !m_bcm->IsEOF(); m_bcm->MoveNext()) m_codeSets.push_back({m_bcm->m_BCMID, m_bcm->m_Model, {}});
    if (!m_cmd) return;
    // The models are collected in full first, then the command set is queried once per model; a
    // model without commands stays in the list, because it can still be chosen as a code set.
    for (CodeSetItem& set : m_codeSets) {
        m_cmd->m_filter.Clear();
        m_cmd->m_filter.Eq("BCMID", set.bcmid);
        m_cmd->m_strSort = "CmdName";
        if (m_cmd->Query() <= 0) continue;
        for (; !m_cmd->IsEOF(); m_cmd->MoveNext()) set.commands.push_back({m_cmd->m_CmdID, m_cmd->m_CmdName});
    }
}

// Command -1 on a valid model sets the code set alone, which is enough for Finish but leaves the
// test disabled. An invalid model clears both.
void PV20NewSourceWizard::ChooseItem(int model, int command)
{
    m_nCodeSet = 0;
    m_nChosenCommand = 0;
    if (model < 0 || size_t(model) >= m_codeSets.size()) return;
    const CodeSetItem& set = m_codeSets[size_t(model)];
    m_nCodeSet = set.bcmid;
    if (command >= 0 && size_t(command) < set.commands.size()) m_nChosenCommand = set.commands[size_t(command)].cmdId;
}

// The device check runs first, so its messages appear even when no command is chosen. The record
// is then fetched by id, because SelectBrand kept only ids and names.
bool PV20NewSourceWizard::TestCommand(CJyProtocol& protocol)
{
    if (!protocol.CheckDevice(true, true, 0)) return false;
    if (!m_nChosenCommand || !m_cmd) return false;
    m_cmd->m_filter.Clear();
    m_cmd->m_filter.Eq("CmdID", m_nChosenCommand);
    if (m_cmd->Query(true) < 1) return false;
    std::unique_ptr<CJyCommand> cmd = CJyCommand::CreateFromLibraryRecord(*m_cmd);
    return cmd && cmd->Test(protocol) != 0;
}

// Works on a source of its own and leaves the panel unchanged; the caller owns the result and has
// to add it. Any null return simply drops the unfinished source.
std::unique_ptr<CPV20Source> PV20NewSourceWizard::GetNewSource(const CPV20Panel& panel)
{
    CProgressScope progress(kCreateSteps, "Create Source", "Creating Source...");
    const int id = panel.FreeSourceId();
    if (id < 0 || panel.m_sources.size() >= size_t(kMaxSources)) return nullptr;
    auto source = std::make_unique<CPV20Source>();
    if (!m_strTemplatePath.empty()) {
        if (!source->LoadFromFile(m_strTemplatePath)) return nullptr;
        progress.Step();
        // A template holds one source button at most.
        bool haveSourceButton = false;
        // Of the template's buttons in image group 2, one with the source button image stays;
        // further ones and other images of the group are removed. Buttons of other groups are
        // untouched.
        std::erase_if(source->m_buttons, [&](const std::unique_ptr<CPV20Button>& b) {
            if (b->GetImageGroup() != 2) return false;
            if (b->m_nImageId != PV20_SOURCE_BUTTON || haveSourceButton) return true;
            haveSourceButton = true;
            return false;
        });
    }
    progress.Step();
    // The typed name labels the source button; the description is the
    // source's own name, which the content tree shows and edits beside it.
    const std::string name = m_strName.substr(0, kMaxSourceNameChars);
    source->m_nSourceId = id;
    source->m_strName = m_strDescription.substr(0, kMaxSourceNameChars);
    // Replaces the type loaded from the template by the clamped one, so a template of type 20
    // yields a source of type 13.
    source->m_nComponentType = m_nComponentType;
    CPV20Button* own = source->GetSourceButton();
    if (!own) {
        auto b = std::make_unique<CPV20Button>();
        // If the image cannot be set, the id is stored all the same, so the button still counts as
        // a source button by its image id.
        if (!b->SetImage(0, 0, PV20_SOURCE_BUTTON)) b->m_nImageId = PV20_SOURCE_BUTTON;
        b->m_nTabIndex = kCommonTab;
        // The raw pointer is taken before the move; it stays valid, because moving the owner into
        // the vector does not move the button.
        own = b.get();
        source->m_buttons.push_back(std::move(b));
    }
    // The source button carries its source's id, whatever the template gave
    // it; the template's other buttons make way for it and keep no id twice.
    own->m_nButtonId = id;
    // Seeding the set with the source's id makes any other button holding it lose it. With id 3
    // and other buttons 3, 5 and 5, the first 5 is kept and the other two become -1.
    std::set<int32_t> ids{id};
    for (auto& b : source->m_buttons) {
        if (b.get() == own) continue;
        if (b->m_nButtonId >= 0 && b->m_nButtonId <= kMaxButtonId && ids.insert(b->m_nButtonId).second) continue;
        b->m_nButtonId = -1;
    }
    // New ids are given out in a second pass, when the ids to be kept are settled; otherwise a new
    // id could equal one that a later button still holds.
    for (auto& b : source->m_buttons)
        if (b->m_nButtonId < 0) {
            b->m_nButtonId = source->FreeButtonId();
            if (b->m_nButtonId < 0) return nullptr;
        }
    own->SetLabel(name);
    source->m_nCurrentTab = source->FirstTab();
    progress.Complete();
    return source;
}
